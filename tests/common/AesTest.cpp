/*
 * Checks the AES functions from single blocks up to the server's text cipher, against published
 * answers, OpenSSL and the module's own table. run() drives the chained modes: it sets mode,
 * padding and iv, expands the key, and then calls init, update and final in that order, feeding
 * the input in pieces of chosen length. openSsl() does the same job in one piece as a yardstick.
 * The tests also pin the error codes for wrong keys, lengths, padding and modes.
 */
#include <gmock/gmock.h>
#include <openssl/evp.h>

#include <memory>
#include <random>

#include "common/aes/Aes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes two digits at a time, so "2b7e" gives 0x2b and 0x7e; a lone last digit is dropped.
Bytes hex(std::string_view text) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

struct Outcome {
    int result = CTR_SUCCESS;
    Bytes output;
};

/// Feeds the input in the given pieces, then finishes.
Outcome run(bool encrypting, int mode, int padding, const Bytes& key, const Bytes& iv, const Bytes& input,
            const std::vector<std::size_t>& pieces = {}) {
    AES_ALG_INFO info;
    AES_SetAlgInfo(mode, padding, iv.empty() ? nullptr : iv.data(), info);
    // OFB and CFB run the block cipher forward in both directions and xor its output with the
    // text, so decryption needs the encryption key schedule too.
    const bool forward = encrypting || mode == AI_OFB || mode == AI_CFB;
    Outcome result;
    result.result = forward ? AES_EncKeySchedule(key.data(), static_cast<int>(key.size()), info)
                            : AES_DecKeySchedule(key.data(), static_cast<int>(key.size()), info);
    if (result.result != CTR_SUCCESS) return result;
    encrypting ? AES_EncInit(info) : AES_DecInit(info);
    std::size_t at = 0;
    const auto feed = [&](std::size_t count) {
        // An update may give out bytes held back from earlier ones, hence room for a block more
        // than it is fed. When ECB encrypts pieces of 5 and 16, the second gives 16 bytes and 5
        // stay held.
        Bytes out(count + AES_BLOCK_LEN);
        std::size_t written = 0;
        const int code = encrypting ? AES_EncUpdate(info, input.data() + at, count, out.data(), &written)
                                    : AES_DecUpdate(info, input.data() + at, count, out.data(), &written);
        at += count;
        result.output.insert(result.output.end(), out.begin(), out.begin() + static_cast<long>(written));
        return code;
    };
    for (const std::size_t piece : pieces) {
        // A piece longer than what is left is cut to it, so input.size() - at cannot wrap below
        // zero.
        if ((result.result = feed(std::min(piece, input.size() - at))) != CTR_SUCCESS) return result;
    }
    // Feeds the rest. When the pieces used up the input this is an update of zero bytes, which
    // must succeed as well.
    if ((result.result = feed(input.size() - at)) != CTR_SUCCESS) return result;
    Bytes last(AES_BLOCK_LEN);
    std::size_t written = 0;
    result.result = encrypting ? AES_EncFinal(info, last.data(), &written) : AES_DecFinal(info, last.data(), &written);
    if (result.result == CTR_SUCCESS)
        result.output.insert(result.output.end(), last.begin(), last.begin() + static_cast<long>(written));
    return result;
}

// A key of 16 bytes makes 128 bits; a length other than 128 or 192 bits takes the 256-bit cipher.
// CFB uses the cfb128 kind, which feeds back whole blocks; cfb8 or cfb1 would give other bytes.
const EVP_CIPHER* openSslCipher(int mode, std::size_t keyBytes) {
    const int bits = static_cast<int>(keyBytes * 8);
    switch (mode) {
        case AI_ECB: return bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
        case AI_CBC: return bits == 128 ? EVP_aes_128_cbc() : bits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
        case AI_OFB: return bits == 128 ? EVP_aes_128_ofb() : bits == 192 ? EVP_aes_192_ofb() : EVP_aes_256_ofb();
        default: return bits == 128 ? EVP_aes_128_cfb128() : bits == 192 ? EVP_aes_192_cfb128() : EVP_aes_256_cfb128();
    }
}

Bytes openSsl(bool encrypting, int mode, bool padded, const Bytes& key, const Bytes& iv, const Bytes& input) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    EVP_CipherInit_ex(context.get(), openSslCipher(mode, key.size()), nullptr, key.data(), iv.data(), encrypting);
    // OpenSSL pads by default, so padding must be switched off for unpadded input, after the init
    // has given the context its cipher.
    EVP_CIPHER_CTX_set_padding(context.get(), padded ? 1 : 0);
    Bytes output(input.size() + 2 * AES_BLOCK_LEN);
    int body = 0, tail = 0;
    EVP_CipherUpdate(context.get(), output.data(), &body, input.data(), static_cast<int>(input.size()));
    EVP_CipherFinal_ex(context.get(), output.data() + body, &tail);
    output.resize(static_cast<std::size_t>(body + tail));
    return output;
}

}  // namespace

TEST(Aes, EncryptsTheStandardsKnownAnswers) {
    const Bytes plain = hex("00112233445566778899aabbccddeeff");
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } blocks[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    // The block calls work in place, so the decryption starts from the cipher text the encryption
    // left in data. Keys of 16, 24 and 32 bytes take their turn.
    for (const auto& block : blocks) {
        const Bytes key = hex(block.key);
        AES_ALG_INFO encryption, decryption;
        ASSERT_EQ(AES_EncKeySchedule(key.data(), static_cast<int>(key.size()), encryption), CTR_SUCCESS);
        ASSERT_EQ(AES_DecKeySchedule(key.data(), static_cast<int>(key.size()), decryption), CTR_SUCCESS);
        Bytes data = hex(block.plain);
        AES_Encrypt(encryption.key, data.data());
        EXPECT_EQ(data, hex(block.cipher)) << block.key;
        AES_Decrypt(decryption.key, data.data());
        EXPECT_EQ(data, hex(block.plain)) << block.key;
    }
}

TEST(Aes, ChainsAsTheModesOfOperationRequire) {
    const Bytes key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain =
        hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df"
            "4f9b17"
            "ad2b417be66c3710");
    // CFB and OFB share their first 16 bytes, for both xor the first block with the encrypted iv;
    // they part from the second block on.
    const struct {
        int mode;
        Bytes key;
        const char* cipher;
    } modes[] = {
        {AI_ECB, key,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed0306887b0c785e27e8a"
         "d3f"
         "8223207104725dd4"},
        {AI_ECB, hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f"
         "3ff"
         "067d8d8f9e24ecc7"},
        {AI_CBC, key,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681fa"
         "c09"
         "120eca307586e1a7"},
        {AI_CFB, key,
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1"
         "c0e"
         "eac4c66f9ff7f2e6"},
        {AI_OFB, key,
         "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed8259740051e9c5fecf64344f7a82260edcc304c6528f659c"
         "778"
         "66a510d9c1d6ae5e"},
    };
    for (const auto& test : modes) {
        // The pieces cut across blocks: 5, 16 and 20 leave 23 of the 64 bytes for the last update,
        // and the 31 and 1 below leave 32.
        const Outcome encrypted = run(true, test.mode, AI_NO_PADDING, test.key, iv, plain, {5, 16, 20});
        EXPECT_EQ(encrypted.result, CTR_SUCCESS);
        EXPECT_EQ(encrypted.output, hex(test.cipher)) << test.mode;
        const Outcome decrypted = run(false, test.mode, AI_NO_PADDING, test.key, iv, hex(test.cipher), {31, 1});
        EXPECT_EQ(decrypted.result, CTR_SUCCESS);
        EXPECT_EQ(decrypted.output, plain) << test.mode;
    }
}

TEST(Aes, AgreesWithOpenSslOnRandomKeysTextsAndPieces) {
    // A fixed seed gives the same rounds in each run, so a failing round can be repeated.
    std::mt19937 random(20261229);
    const auto bytes = [&](std::size_t count) {
        Bytes out(count);
        for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
        return out;
    };
    for (int round = 0; round < 400; ++round) {
        // Needs the four mode constants to follow one another from AI_ECB.
        const int mode = AI_ECB + round % 4;
        // Of eight rounds the first four go without padding; among the last four, ECB and CBC pad.
        const bool padded = (mode == AI_ECB || mode == AI_CBC) && round % 8 >= 4;
        // The key length changes with every fourth round: rounds 0 to 3 take 16 bytes, 4 to 7 take
        // 24, 8 to 11 take 32, and round 12 starts over.
        const Bytes key = bytes(16 + 8 * (round / 4 % 3));
        const Bytes iv = bytes(16);
        std::size_t length = random() % 100;
        // Without padding ECB and CBC need whole blocks, so a length of 37 is cut to 32.
        if ((mode == AI_ECB || mode == AI_CBC) && !padded) length -= length % 16;
        const Bytes plain = bytes(length);
        std::vector<std::size_t> pieces;
        for (int i = 0; i < 3; ++i) pieces.push_back(random() % 40);

        const Bytes expected = openSsl(true, mode, padded, key, iv, plain);
        const Outcome encrypted = run(true, mode, padded ? AI_PKCS_PADDING : AI_NO_PADDING, key, iv, plain, pieces);
        ASSERT_EQ(encrypted.result, CTR_SUCCESS) << round;
        ASSERT_EQ(encrypted.output, expected) << "round " << round << ", mode " << mode;
        // The module decrypts what OpenSSL sealed, and the last check of the round has OpenSSL
        // open what the module sealed.
        const Outcome decrypted = run(false, mode, padded ? AI_PKCS_PADDING : AI_NO_PADDING, key, iv, expected, pieces);
        ASSERT_EQ(decrypted.result, CTR_SUCCESS) << round;
        ASSERT_EQ(decrypted.output, plain) << round;
        ASSERT_EQ(openSsl(false, mode, padded, key, iv, encrypted.output), plain) << round;
    }
}

TEST(Aes, PadsToWholeBlocksAndChecksThePadding) {
    const Bytes key(16, 7), iv(16, 9);
    // Padding adds at least one byte, so a text of 16 bytes grows by a full block to 32.
    for (const auto& [length, padded] : std::vector<std::pair<std::size_t, std::size_t>>{{0, 16}, {15, 16}, {16, 32}}) {
        EXPECT_EQ(run(true, AI_CBC, AI_PKCS_PADDING, key, iv, Bytes(length)).output.size(), padded) << length;
    }
    // Encrypts a block of threes with a chosen tail and no padding, so that the padded decryption
    // finds just that tail as its padding.
    const auto lastBlockEndingIn = [&](std::vector<std::uint8_t> tail) {
        Bytes block(16, 3);
        std::copy(tail.begin(), tail.end(), block.end() - static_cast<long>(tail.size()));
        return run(true, AI_CBC, AI_NO_PADDING, key, iv, block).output;
    };
    EXPECT_EQ(run(false, AI_CBC, AI_PKCS_PADDING, key, iv, lastBlockEndingIn({0})).result, CTR_PAD_CHECK_ERROR);
    EXPECT_EQ(run(false, AI_CBC, AI_PKCS_PADDING, key, iv, lastBlockEndingIn({17})).result, CTR_PAD_CHECK_ERROR);
    // The last byte asks for four fours, but the fourth from the end is a 2.
    EXPECT_EQ(run(false, AI_CBC, AI_PKCS_PADDING, key, iv, lastBlockEndingIn({2, 4, 4, 4})).result,
              CTR_PAD_CHECK_ERROR);
    // The last byte says 3 and three threes are there, so 16 - 3 = 13 bytes remain, though the
    // rest of the block holds threes too.
    const Outcome good = run(false, AI_CBC, AI_PKCS_PADDING, key, iv, lastBlockEndingIn({3, 3, 3}));
    EXPECT_EQ(good.result, CTR_SUCCESS);
    EXPECT_EQ(good.output.size(), 13u);
}

TEST(Aes, RefusesWhatItCannotDo) {
    const Bytes key(16), iv(16);
    AES_ALG_INFO info;
    const Bytes twenty(20);
    EXPECT_EQ(AES_EncKeySchedule(twenty.data(), 20, info), CTR_INVALID_USERKEYLEN);
    EXPECT_EQ(AES_DecKeySchedule(twenty.data(), 20, info), CTR_INVALID_USERKEYLEN);

    // Seventeen bytes without padding: one block out, then a partial block that cannot be finished.
    AES_SetAlgInfo(AI_CBC, AI_NO_PADDING, iv.data(), info);
    AES_EncKeySchedule(key.data(), 16, info);
    AES_EncInit(info);
    Bytes in(17), out(48);
    std::size_t written = 99;
    EXPECT_EQ(AES_EncUpdate(info, in.data(), 17, out.data(), &written), CTR_SUCCESS);
    EXPECT_EQ(written, 16u);
    EXPECT_EQ(AES_EncFinal(info, out.data(), &written), CTR_DATA_LEN_ERROR);
    EXPECT_EQ(AES_EncUpdate(info, out.data(), 32, out.data(), &written), CTR_FATAL_ERROR);

    // Decryption holds a whole block back for the final call, which wants whole blocks.
    AES_DecKeySchedule(key.data(), 16, info);
    AES_DecInit(info);
    EXPECT_EQ(AES_DecUpdate(info, in.data(), 16, out.data(), &written), CTR_SUCCESS);
    EXPECT_EQ(written, 0u);
    // Twenty bytes are one block and a part of another. Cipher text of such a length has its own
    // code, apart from the CTR_DATA_LEN_ERROR that plain text gets above.
    EXPECT_EQ(run(false, AI_ECB, AI_NO_PADDING, key, iv, Bytes(20)).result, CTR_CIPHER_LEN_ERROR);
    EXPECT_EQ(run(false, AI_CBC, AI_PKCS_PADDING, key, iv, Bytes(20)).result, CTR_CIPHER_LEN_ERROR);

    // An unknown mode shows in the update and final calls below as CTR_FATAL_ERROR.
    AES_SetAlgInfo(5, AI_NO_PADDING, nullptr, info);
    EXPECT_EQ(AES_EncUpdate(info, in.data(), 17, out.data(), &written), CTR_FATAL_ERROR);
    EXPECT_EQ(AES_EncFinal(info, out.data(), &written), CTR_FATAL_ERROR);
    EXPECT_EQ(AES_DecFinal(info, out.data(), &written), CTR_FATAL_ERROR);
}

TEST(Aes, TheKnownAnswerTableHoldsWhatTheCipherGives) {
    // A row with mode 0 ends the table, so new rows belong before it.
    for (int index = 0; TestData[index].mode != 0; ++index) {
        const AesParameters& row = TestData[index];
        const Bytes key(row.key, row.key + row.keyLen), iv(row.iv, row.iv + 16);
        const Bytes plain(row.plain, row.plain + row.plainLen);
        EXPECT_EQ(run(true, row.mode, row.padding, key, iv, plain).output,
                  Bytes(row.cipher, row.cipher + row.cipherLen))
            << row.name << " " << index;
    }
    // ValidityTest() prints as it goes; the capture keeps that text for the check that the run got
    // as far as test 6.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ValidityTest());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("==== test 6 : CBC-PKCS_PADDING"));
}

TEST(Aes, TheServerCipherWantsSixteenByteKeys) {
    EXPECT_FALSE(KeyData("short", "6543210987654321"));
    EXPECT_FALSE(KeyData("1234567890123456", ""));
    const std::optional<AesParameters> key = KeyData("1234567890123456", "6543210987654321");
    ASSERT_TRUE(key);
    // A first argument of 0 encrypts and 1 decrypts. The text has 17 characters, so padding brings
    // it to two blocks, 32 bytes.
    const std::string sealed = CBCMain(0, "Tamvelo self-test", *key);
    EXPECT_EQ(Bytes(sealed.begin(), sealed.end()),
              hex("b8ad82b765b0de1f8b7e5169886a033461a9c36beef98fa75200b6a035ed344d"));
    EXPECT_EQ(CBCMain(1, sealed, *key), "Tamvelo self-test");

    // A damaged last block gives what the blocks before it hold, and says so.
    testing::internal::CaptureStdout();
    // The first block still gives its 16 characters; the final "t" lay in the damaged one.
    EXPECT_EQ(CBCMain(1, sealed.substr(0, 16) + std::string(16, 'x'), *key), "Tamvelo self-tes");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("ERROR(CTR_PAD_CHECK_ERROR)"));
}
