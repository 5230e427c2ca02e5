// The known-answer table, the self-test, the speed test and the command-line helpers. Nothing in the game uses them.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/aes/Aes.h"

namespace {

// Builds one table entry. Each vector must fit its field in AesParameters, since the copying takes
// the length from the vector alone.
AesParameters row(int mode, int padding, const char* name, const std::vector<std::uint8_t>& key,
                  const std::vector<std::uint8_t>& iv, const std::vector<std::uint8_t>& plain,
                  const std::vector<std::uint8_t>& cipher) {
    AesParameters parameters{};
    parameters.mode = mode;
    parameters.padding = padding;
    // The structure starts out zeroed and its last name byte is left alone, so a name that is too
    // long is cut and still ends in a zero.
    std::strncpy(parameters.name, name, sizeof parameters.name - 1);
    const auto copy = [](std::uint8_t* into, std::int32_t& length, const std::vector<std::uint8_t>& bytes) {
        length = static_cast<std::int32_t>(bytes.size());
        // An empty vector, such as the iv of the ECB rows, may have a null data(), which memcpy
        // must not be given even for a length of zero.
        if (!bytes.empty()) std::memcpy(into, bytes.data(), bytes.size());
    };
    copy(parameters.key, parameters.keyLen, key);
    copy(parameters.iv, parameters.ivLen, iv);
    copy(parameters.plain, parameters.plainLen, plain);
    copy(parameters.cipher, parameters.cipherLen, cipher);
    return parameters;
}

// Reads two digits a byte: "2b" gives 2 << 4 | 11, which is 43. Letters must be lower case,
// because a digit above '9' is counted from 'a'. A lone last digit is dropped, and an empty text
// gives no bytes.
std::vector<std::uint8_t> hex(const char* text) {
    std::vector<std::uint8_t> bytes;
    for (; text[0] && text[1]; text += 2) {
        const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        bytes.push_back(static_cast<std::uint8_t>(digit(text[0]) << 4 | digit(text[1])));
    }
    return bytes;
}

std::vector<std::uint8_t> ascii(const char* text) {
    return {text, text + std::strlen(text)};
}

// The count must not exceed the size, or resize would add zero bytes instead of cutting.
std::vector<std::uint8_t> prefix(std::vector<std::uint8_t> bytes, std::size_t count) {
    bytes.resize(count);
    return bytes;
}

constexpr char kBlocks[] = "00112233445566778899aabbccddeeffffeeddccbbaa99887766554433221100";
constexpr char kKey[] = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr char kIv[] = "000102030405060708090a0b0c0d0e0f";
constexpr char kText[] = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";

void printBytes(const char* label, const std::uint8_t* bytes, std::size_t count) {
    std::printf("%5s =", label);
    for (std::size_t i = 0; i < count; ++i) {
        // The line breaks before every sixteenth byte but the first, so the last of 17 bytes
        // stands alone on a second line.
        if (i > 0 && i % 16 == 0)
            std::printf("\n\t%.2x", bytes[i]);
        else
            std::printf(" %.2x", bytes[i]);
    }
    std::printf("\n");
}

}  // namespace

// ValidityTest walks this table until it meets a mode of 0, so the zeroed entry must stay last and
// new rows go before it. The CFB row is cut to 28 bytes, which ends it 12 bytes into its second
// block. The PKCS row has 17 bytes of text, which padding fills up to 32.
const AesParameters TestData[8] = {
    row(AI_ECB, AI_NO_PADDING, "ECB-NO_PADDING : ", std::vector<std::uint8_t>(16), {}, hex(kBlocks),
        hex("c8a331ff8edd3db175e1545dbefb760bc35234df28c6d140f86692029d2f4020")),
    row(AI_ECB, AI_NO_PADDING, "ECB-NO_PADDING : ", std::vector<std::uint8_t>(24), {}, hex(kBlocks),
        hex("4e95298c89bc57c77d2d39912f323996f5b9e0fc5fbb18c839510017202adb84")),
    row(AI_ECB, AI_NO_PADDING, "ECB-NO_PADDING : ", std::vector<std::uint8_t>(32), {}, hex(kBlocks),
        hex("1c060f4c9e7ea8d6ca961a2d64c05c1871450fa56e3dd4d2c0096e76ac5f075f")),
    row(AI_CBC, AI_NO_PADDING, "CBC-NO_PADDING", hex(kKey), hex(kIv), hex(kText),
        hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2")),
    row(AI_OFB, 0, "OFB", hex(kKey), hex(kIv), hex(kText),
        hex("3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825")),
    row(AI_CFB, 0, "CFB", hex(kKey), hex(kIv), prefix(hex(kText), 28),
        hex("3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad")),
    // A test key, never the game server's.
    row(AI_CBC, AI_PKCS_PADDING, "CBC-PKCS_PADDING", ascii("1234567890123456"), ascii("6543210987654321"),
        ascii("Tamvelo self-test"), hex("b8ad82b765b0de1f8b7e5169886a033461a9c36beef98fa75200b6a035ed344d")),
    AesParameters{},
};

// Encrypts each row's plain text, decrypts the result and prints both. The verdict rests on the
// text that comes back: its length and its bytes must equal the row's plain text. One failing row
// makes the result false, but the rows after it still run.
bool ValidityTest() {
    bool allBack = true;
    for (int index = 0; TestData[index].mode != 0; ++index) {
        const AesParameters& test = TestData[index];
        AES_ALG_INFO encryption, decryption;
        AES_SetAlgInfo(test.mode, test.padding, test.iv, encryption);
        AES_SetAlgInfo(test.mode, test.padding, test.iv, decryption);
        AES_EncKeySchedule(test.key, test.keyLen, encryption);
        // OFB and CFB run the block cipher forwards in both directions, so decryption needs the
        // encryption key schedule too. ECB and CBC run it backwards to decrypt.
        if (test.mode == AI_OFB || test.mode == AI_CFB) {
            AES_EncKeySchedule(test.key, test.keyLen, decryption);
        } else {
            AES_DecKeySchedule(test.key, test.keyLen, decryption);
        }

        std::uint8_t cipher[64] = {}, plain[64] = {};
        std::size_t body = 0, tail = 0;
        AES_EncInit(encryption);
        AES_EncUpdate(encryption, test.plain, static_cast<std::size_t>(test.plainLen), cipher, &body);
        AES_EncFinal(encryption, cipher + body, &tail);
        // The sum is taken here because AES_DecUpdate and AES_DecFinal below write their own
        // counts into body and tail.
        const std::size_t cipherLen = body + tail;
        AES_DecInit(decryption);
        AES_DecUpdate(decryption, cipher, cipherLen, plain, &body);
        const int finished = AES_DecFinal(decryption, plain + body, &tail);
        // When the final step fails, tail is left out and only the bytes from AES_DecUpdate are
        // compared.
        const std::size_t plainLen = finished == CTR_SUCCESS ? body + tail : body;

        std::printf("\n==== test %d : %s\n", index, test.name);
        printBytes("UK", test.key, static_cast<std::size_t>(test.keyLen));
        printBytes("PT", test.plain, static_cast<std::size_t>(test.plainLen));
        printBytes("ET", cipher, cipherLen);
        if (plainLen == static_cast<std::size_t>(test.plainLen) && std::memcmp(plain, test.plain, plainLen) == 0) {
            std::printf("   DT = (OK)\n");
        } else {
            printBytes("DT", plain, plainLen);
            allBack = false;
        }
    }
    return allBack;
}

// Times CBC over a buffer of zeros, three passes of encrypting and then decrypting. Decryption
// writes back into the buffer that was encrypted, so zeros at the end of a pass show that the
// round trip held.
void SpeedTest() {
    constexpr int kRuns = 36000;
    constexpr std::size_t kBytes = 1024;
    const std::uint8_t key[32] = {};
    // The extra block in work gives AES_EncFinal room behind the 1024 bytes of the body.
    std::vector<std::uint8_t> buffer(kBytes, 0), work(kBytes + AES_BLOCK_LEN);
    bool allZero = true;
    for (int pass = 0; pass < 3; ++pass) {
        std::printf("\n==== test %d\n", pass);
        // Encrypting must come first, because it fills work, which the decrypting half reads.
        for (const bool encrypting : {true, false}) {
            AES_ALG_INFO info;
            AES_SetAlgInfo(AI_CBC, AI_NO_PADDING, nullptr, info);
            if (encrypting) {
                AES_EncKeySchedule(key, 32, info);
            } else {
                AES_DecKeySchedule(key, 32, info);
            }
            const std::clock_t start = std::clock();
            for (int run = 0; run < kRuns; ++run) {
                std::size_t body = 0, tail = 0;
                if (encrypting) {
                    AES_EncInit(info);
                    AES_EncUpdate(info, buffer.data(), kBytes, work.data(), &body);
                    AES_EncFinal(info, work.data() + body, &tail);
                } else {
                    AES_DecInit(info);
                    AES_DecUpdate(info, work.data(), kBytes, buffer.data(), &body);
                    AES_DecFinal(info, buffer.data() + body, &tail);
                }
            }
            const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            // A half handles 36000 * 1024 * 8 = 294912000 bits, or 281.25 units of 1048576, so one
            // second gives a rate of 281.25. A run too short for the clock to measure gives 0
            // instead of a division by zero.
            const double rate = seconds > 0 ? kRuns * kBytes * 8.0 / seconds / 1048576 : 0;
            std::printf("%s%7.3fMbps(=%d*%d/%3.0f)%s", encrypting ? "Enc:" : "Dec:", rate, kRuns,
                        static_cast<int>(kBytes), seconds * 1000, encrypting ? " / " : " // ");
        }
        // Once false, allZero stays false, so a bad early pass still ends in FAIL.
        for (const std::uint8_t byte : buffer) allZero = allZero && byte == 0;
    }
    std::printf("%s\n", allZero ? "OK" : "FAIL");
}

// Works with 16 bytes of key and of iv whatever lengths keyData holds, so a longer key gives only
// its first 16. Both output buffers need room for 16 bytes.
void GetKeyIV(const AesParameters& keyData, std::uint8_t* key, int* keyLen, std::uint8_t* iv, int* ivLen) {
    *keyLen = 16;
    std::memcpy(key, keyData.key, 16);
    std::memcpy(iv, keyData.iv, 16);
    *ivLen = 16;
}

// Changes only words that start with a dash: "-key" becomes "-KEY", while "file.txt" and an empty
// text stay as they are.
void ChangeToCapital(std::string& text) {
    if (!text.starts_with('-')) return;
    // A plain char can be negative, and toupper is undefined for negative values other than EOF,
    // hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
