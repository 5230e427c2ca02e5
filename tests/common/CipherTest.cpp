/*
 * Checks the encryption of messages to and from the game server, and the encodings underneath it.
 * What the game seals is opened by separate code that calls OpenSSL directly, so an error shared
 * by encrypt and decrypt cannot hide. A sent text passes through AES in CBC mode, base64 and
 * percent-encoding, in that order. The key lives in the shared appConfig(), which the fixture
 * fills before its tests and resets afterwards.
 */
#include <gmock/gmock.h>
#include <openssl/evp.h>

#include <memory>

#include "app/AppConfig.h"
#include "common/Aes256.h"
#include "common/Base64.h"
#include "common/CommonFunc.h"

namespace {

// Key and IV need sixteen bytes each, which is AES-128 despite the name AES256; setCipher refuses
// other lengths.
constexpr char kKey[] = "0123456789012345";
constexpr char kIv[] = "5432109876543210";

/// What the game server does with a form value: undo the percent-encoding, base64 and AES.
std::string serverOpens(const std::string& form) {
    std::string text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%') {
            text += static_cast<char>(std::stoi(form.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes the percent sign and both hex digits.
            i += 2;
        } else {
            text += form[i];
        }
    }
    const std::string sealed = base64::decode(text);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey),
                       reinterpret_cast<const unsigned char*>(kIv));
    // EVP_DecryptUpdate may write up to one block more than it is given, hence the 16 extra bytes.
    std::string plain(sealed.size() + 16, '\0');
    int body = 0, tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    EVP_DecryptUpdate(context.get(), out, &body, reinterpret_cast<const unsigned char*>(sealed.data()),
                      static_cast<int>(sealed.size()));
    // Returning a marker makes a wrong key or mode show up as a readable mismatch.
    if (EVP_DecryptFinal_ex(context.get(), out + body, &tail) != 1) return "<bad padding>";
    plain.resize(static_cast<std::size_t>(body + tail));
    return plain;
}

class Cipher : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(appConfig().setCipher(kKey, kIv)); }
    // Without the reset the key would outlive the test, and the check that nothing is sealed
    // without one would depend on test order.
    void TearDown() override { appConfig() = AppConfig(); }
};

}  // namespace

TEST_F(Cipher, TheServerOpensWhatTheGameSends) {
    // Lengths 0 and 16 lie on block boundaries, where padding adds a whole block. The explicit
    // length of the last text carries it past its NUL byte.
    for (const std::string& text : {std::string(), std::string("{\"procType\":\"login\"}"), std::string(16, 'x'),
                                    std::string("\xed\x95\x9c\xea\xb8\x80 \x00 bytes", 13)}) {
        const std::string form = CommonFunc::encrypt(text);
        EXPECT_EQ(form.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"),
                  std::string::npos);
        EXPECT_EQ(serverOpens(form), text);
        // decrypt expects plain base64, not the percent-encoded form that encrypt returns.
        EXPECT_EQ(CommonFunc::decrypt(AES256::url_CBC_Encode(text)), text);
    }
    // An empty text is one block of padding.
    EXPECT_EQ(AES256::url_CBC_Encode("").size(), 24u);
    EXPECT_TRUE(CommonFunc::encrypt("").ends_with("%3d%3d"));
    // 16 bytes plus a full block of padding make 32, and base64 turns these into 11 groups of 4
    // characters.
    EXPECT_EQ(AES256::url_CBC_Encode(std::string(16, 'x')).size(), 44u);
}

TEST_F(Cipher, PlainRepliesPassAndBrokenOnesGiveNoJson) {
    for (const char* reply : {"", "{\"responseCode\":\"SUCCESS\"}", "stdClass Object ( )"}) {
        EXPECT_EQ(CommonFunc::decrypt(reply), reply);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(CommonFunc::decrypt("!!!"), "");
    const std::string sealed = AES256::url_CBC_Encode(std::string(20, 'y'));
    // 22 characters decode to 16 bytes, one whole block. It decrypts to sixteen times 'y', which
    // is no valid padding, so the result is empty.
    EXPECT_EQ(CommonFunc::decrypt(sealed.substr(0, 22)), "");
    testing::internal::GetCapturedStdout();
}

TEST(CipherKey, NothingIsSealedWithoutAKeyOfSixteenBytes) {
    AppConfig config;
    EXPECT_FALSE(config.setCipher("0123456789", kIv));
    // The key is good here and the IV is not; neither may be taken over alone.
    EXPECT_FALSE(config.setCipher(kKey, std::string(17, 'x')));
    EXPECT_EQ(config.key(), "");
    // Without a key the result is empty, so the text never goes out unsealed.
    EXPECT_EQ(CommonFunc::encrypt("{\"a\":1}"), "");
    EXPECT_EQ(CommonFunc::decrypt("AAAA"), "");
}

TEST(Encoding, PercentEncodesAllButTheUnreservedBytes) {
    EXPECT_EQ(CommonFunc::urlEncode("a b+c/d=e\xc3\xa9-._~"), "a%20b%2bc%2fd%3de%c3%a9-._~");
}

TEST(Encoding, Base64FollowsTheStandardAndStopsAtAForeignCharacter) {
    EXPECT_EQ(base64::encode("abc"), "YWJj");
    EXPECT_EQ(base64::encode("ab"), "YWI=");
    EXPECT_EQ(base64::encode("a"), "YQ==");
    EXPECT_EQ(base64::encode(""), "");
    // Missing padding is accepted, and a percent sign ends the text. A lone "Y" carries six bits,
    // too few for a byte.
    const struct {
        const char* text;
        const char* bytes;
    } decoded[] = {{"YWJj", "abc"}, {"YWI=", "ab"}, {"YW", "a"}, {"YWJj%3d", "abc"}, {"Y", ""}, {"YWJjZA", "abcd"}};
    for (const auto& [text, bytes] : decoded) EXPECT_EQ(base64::decode2(text), bytes) << text;
    const std::string all = [] {
        std::string bytes;
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
        return bytes;
    }();
    EXPECT_EQ(base64::decode(base64::encode(all)), all);
}

TEST(Encoding, TheHostCipherIsUsedOnlyWhenThereIsOne) {
    EXPECT_EQ(QNCrypt::AES256Encode("abc"), "");
    QNCrypt::setHostCipher([](const std::string& text) { return text + "!"; },
                           [](const std::string& text) { return "<" + text + ">"; });
    EXPECT_EQ(QNCrypt::AES256Encode("abc"), base64::encode("abc!"));
    // The two directions differ: encoding wraps the host's result in base64, while decoding hands
    // the text over as it is.
    EXPECT_EQ(QNCrypt::AES256Decode("abc"), "<abc>");
    QNCrypt::setHostCipher({}, {});
}
