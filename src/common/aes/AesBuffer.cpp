// One whole buffer at a time, under the parameters of one use.
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/aes/Aes.h"

namespace {

constexpr int kCipherBytes = 16;

const std::uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

std::optional<AesParameters> KeyData(std::string_view key, std::string_view iv) {
    if (key.size() != kCipherBytes || iv.size() != kCipherBytes) return std::nullopt;
    AesParameters parameters{};
    parameters.mode = AI_CBC;
    parameters.padding = AI_PKCS_PADDING;
    std::strncpy(parameters.name, "CBC-PKCS_PADDING", sizeof parameters.name - 1);
    parameters.keyLen = kCipherBytes;
    std::memcpy(parameters.key, key.data(), kCipherBytes);
    parameters.ivLen = kCipherBytes;
    std::memcpy(parameters.iv, iv.data(), kCipherBytes);
    return parameters;
}

const char* ErrorMessage(int code) {
    switch (code) {
        case CTR_FATAL_ERROR: return "CTR_FATAL_ERROR";
        case CTR_INVALID_USERKEYLEN: return "CTR_INVALID_USERKEYLEN";
        case CTR_PAD_CHECK_ERROR: return "CTR_PAD_CHECK_ERROR";
        case CTR_DATA_LEN_ERROR: return "CTR_DATA_LEN_ERROR";
        case CTR_CIPHER_LEN_ERROR: return "CTR_CIPHER_LEN_ERROR";
        case CTR_USAGE_ERROR: return "CTR_USAGE_ERROR";
        case CTR_KEYFILE_ERROR: return "CTR_KEYFILE_ERROR";
        default: return "";
    }
}

void Error(int code, const std::string& message) {
    std::printf("ERROR(%s) :::: %s\n", ErrorMessage(code), message.c_str());
    if (code == CTR_USAGE_ERROR) {
        std::printf("\n%s",
                    "usage: aes -tv | -ts                 check the test values, or measure the speed\n"
                    "       aes -e | -d MODE IN OUT       encrypt or decrypt IN into OUT; MODE is ECB, CBC, OFB,\n"
                    "                                     CFB, ECBPAD, CBCPAD, OFBPAD or CFBPAD\n"
                    "       the file key.dat holds the user key and the IV\n");
    }
}

std::string GeneralTest(int direction, int mode, int padding, std::string_view data, const AesParameters& keyData) {
    AES_ALG_INFO info;
    AES_SetAlgInfo(mode, padding, keyData.iv, info);
    const bool encrypting = direction == 0;
    // OFB and CFB run the cipher forwards both ways.
    const bool forwardSchedule = encrypting || mode == AI_OFB || mode == AI_CFB;
    const int scheduled = forwardSchedule ? AES_EncKeySchedule(keyData.key, keyData.keyLen, info)
                                          : AES_DecKeySchedule(keyData.key, keyData.keyLen, info);
    if (scheduled != CTR_SUCCESS) {
        // Without a key schedule there is nothing to work with.
        Error(scheduled, encrypting ? "AES_EncKeySchedule() returns." : "AES_DecKeySchedule() returns.");
        return "";
    }
    if (const int result = encrypting ? AES_EncInit(info) : AES_DecInit(info); result != CTR_SUCCESS) {
        Error(result, encrypting ? "AES_EncInit() returns." : "AES_DecInit() returns.");
    }

    std::vector<std::uint8_t> output((data.size() / AES_BLOCK_LEN + 2) * AES_BLOCK_LEN, 0);
    std::size_t body = 0;
    const int updated = encrypting ? AES_EncUpdate(info, bytesOf(data), data.size(), output.data(), &body)
                                   : AES_DecUpdate(info, bytesOf(data), data.size(), output.data(), &body);
    if (updated != CTR_SUCCESS) {
        body = 0;
        Error(updated, encrypting ? "AES_EncUpdate() returns." : "AES_DecUpdate() returns.");
    }
    std::size_t tail = 0;
    const int finished =
        encrypting ? AES_EncFinal(info, output.data() + body, &tail) : AES_DecFinal(info, output.data() + body, &tail);
    if (finished != CTR_SUCCESS) {
        tail = 0;
        Error(finished, encrypting ? "AES_EncFinal() returns." : "AES_DecFinal() returns.");
    }
    return std::string(reinterpret_cast<const char*>(output.data()), body + tail);
}

std::string CBCMain(int direction, std::string_view data, const AesParameters& keyData) {
    return GeneralTest(direction, AI_CBC, AI_PKCS_PADDING, data, keyData);
}
