// AES with 128, 192 and 256-bit keys over byte buffers, in the ECB, CBC, OFB and CFB modes, fed in pieces: set up,
// key schedule, init, update any number of times, final. Every call gives a result code; nothing throws. A record
// belongs to its caller, so threads need no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int AES_BLOCK_LEN = 16;

enum AesMode : int { AI_ECB = 1, AI_CBC = 2, AI_OFB = 3, AI_CFB = 4 };
/// OFB and CFB ignore the padding.
enum AesPadding : int { AI_NO_PADDING = 1, AI_PKCS_PADDING = 2 };

enum AesResult : int {
    CTR_SUCCESS = 0,
    CTR_FATAL_ERROR = 0x1001,         ///< An unknown mode or padding, or an update into its own input.
    CTR_INVALID_USERKEYLEN = 0x1002,  ///< A key of other than 16, 24 or 32 bytes.
    CTR_PAD_CHECK_ERROR = 0x1003,     ///< The last block's padding is wrong.
    CTR_DATA_LEN_ERROR = 0x1004,      ///< Plain text without padding that ends in a partial block.
    CTR_CIPHER_LEN_ERROR = 0x1005,    ///< ECB or CBC cipher text that is not a whole number of blocks.
    CTR_USAGE_ERROR = 0x2001,
    CTR_KEYFILE_ERROR = 0x2002,
};

/// The round keys of one direction.
struct AES_KEY_SCHEDULE {
    int keyWords = 0;  ///< 4, 6 or 8.
    std::uint32_t roundKeys[60] = {};
};

/// One running encryption or decryption.
struct AES_ALG_INFO {
    int mode = 0;
    int padding = 0;
    std::uint8_t iv[AES_BLOCK_LEN] = {};
    std::uint8_t chain[AES_BLOCK_LEN] = {};  ///< The CBC chaining block, or the OFB and CFB register.
    std::uint8_t buffer[AES_BLOCK_LEN] = {};
    int bufferLen = 0;  ///< Input held back between calls.
    AES_KEY_SCHEDULE key;
};

/// The block cipher, in place. The decryption schedule is that of the equivalent inverse cipher.
int AES_EncKeySchedule(const std::uint8_t* key, int keyLen, AES_ALG_INFO& info);
int AES_DecKeySchedule(const std::uint8_t* key, int keyLen, AES_ALG_INFO& info);
void AES_Encrypt(const AES_KEY_SCHEDULE& schedule, std::uint8_t* block);
void AES_Decrypt(const AES_KEY_SCHEDULE& schedule, std::uint8_t* block);

/// A null IV is sixteen zero bytes.
void AES_SetAlgInfo(int mode, int padding, const std::uint8_t* iv, AES_ALG_INFO& info);

/// Update writes whole blocks and holds back the rest; the output needs room for the input plus one block. Decryption
/// always holds back the last block for the final call. OFB and CFB decrypt with the encryption schedule.
int AES_EncInit(AES_ALG_INFO& info);
int AES_EncUpdate(AES_ALG_INFO& info, const std::uint8_t* input, std::size_t inputLen, std::uint8_t* output,
                  std::size_t* outputLen);
int AES_EncFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen);
int AES_DecInit(AES_ALG_INFO& info);
int AES_DecUpdate(AES_ALG_INFO& info, const std::uint8_t* input, std::size_t inputLen, std::uint8_t* output,
                  std::size_t* outputLen);
int AES_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen);
int ECB_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen);
int CBC_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen);
int OFB_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen);
int CFB_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen);

/// The cipher parameters of one use, and a row of the known-answer table: 224 bytes, integers in host order.
struct AesParameters {
    std::int32_t mode;
    std::int32_t padding;
    char name[32];
    std::int32_t keyLen;
    std::uint8_t key[56];
    std::int32_t ivLen;
    std::uint8_t iv[16];
    std::int32_t plainLen;
    std::uint8_t plain[48];
    std::int32_t cipherLen;
    std::uint8_t cipher[48];
};
static_assert(sizeof(AesParameters) == 224);

/// CBC with PKCS padding under that key and IV; nothing unless both are 16 bytes. The key is a setting agreed with the
/// game server: no key is built in.
std::optional<AesParameters> KeyData(std::string_view key, std::string_view iv);

/// Seven known-answer rows, then an all-zero row. The CBC row with padding uses a test key.
extern const AesParameters TestData[8];

/// The name of a result code, "" for one without.
const char* ErrorMessage(int code);
/// Writes "ERROR(name) :::: message" on the standard output; a usage error adds the usage text.
void Error(int code, const std::string& message);

/// One whole buffer in that mode under the key and IV of `keyData`; direction 0 encrypts and 1 decrypts. A failing
/// step is written with Error() and the work goes on, so the result is what the steps produced.
std::string GeneralTest(int direction, int mode, int padding, std::string_view data, const AesParameters& keyData);
/// CBC with PKCS padding.
std::string CBCMain(int direction, std::string_view data, const AesParameters& keyData);

// Nothing in the game uses what follows.
/// Runs every row of TestData and writes what it did on the standard output. True when each decrypts back.
bool ValidityTest();
/// Writes the speed of AES-256 CBC on the standard output.
void SpeedTest();
/// Copies the 16-byte key and IV of `keyData`.
void GetKeyIV(const AesParameters& keyData, std::uint8_t* key, int* keyLen, std::uint8_t* iv, int* ivLen);
/// Upper-cases the ASCII letters of a command-line option (a text that begins with "-").
void ChangeToCapital(std::string& text);
