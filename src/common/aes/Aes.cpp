#include "common/aes/Aes.h"

#include <cstring>
#include <mutex>

namespace {

struct Tables {
    std::uint8_t sbox[256], inverseSbox[256];
    std::uint32_t encRound[4][256], decRound[4][256];
    std::uint32_t encLast[4][256], decLast[4][256];  ///< The S-boxes, shifted into each byte of a word.
    std::uint32_t rcon[10];
};

Tables tables;
std::once_flag tablesBuilt;

std::uint8_t times2(std::uint8_t x) {
    return static_cast<std::uint8_t>(x << 1 ^ (x & 0x80 ? 0x1b : 0));
}

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b; b >>= 1, a = times2(a)) {
        if (b & 1) product ^= a;
    }
    return product;
}

std::uint32_t word(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return std::uint32_t{a} << 24 | std::uint32_t{b} << 16 | std::uint32_t{c} << 8 | d;
}

std::uint32_t rotateRight(std::uint32_t w, int bits) {
    return bits == 0 ? w : w >> bits | w << (32 - bits);
}

/// From the field arithmetic: the S-box is the inverse in GF(2^8) followed by the affine map.
void buildTables() {
    std::uint8_t inverse[256] = {};
    for (int x = 1; x < 256; ++x) {
        for (int y = 1; y < 256; ++y) {
            if (multiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                inverse[x] = static_cast<std::uint8_t>(y);
                break;
            }
        }
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t b = inverse[x];
        std::uint8_t s = 0x63;
        for (int bit = 0; bit < 8; ++bit) {
            const int sum = (b >> bit) ^ (b >> ((bit + 4) % 8)) ^ (b >> ((bit + 5) % 8)) ^ (b >> ((bit + 6) % 8)) ^
                            (b >> ((bit + 7) % 8));
            s ^= static_cast<std::uint8_t>((sum & 1) << bit);
        }
        tables.sbox[x] = s;
        tables.inverseSbox[s] = static_cast<std::uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = tables.sbox[x];
        const std::uint8_t i = tables.inverseSbox[x];
        const std::uint32_t enc = word(multiply(s, 2), s, s, multiply(s, 3));
        const std::uint32_t dec = word(multiply(i, 14), multiply(i, 9), multiply(i, 13), multiply(i, 11));
        for (int t = 0; t < 4; ++t) {
            tables.encRound[t][x] = rotateRight(enc, 8 * t);
            tables.decRound[t][x] = rotateRight(dec, 8 * t);
            tables.encLast[t][x] = std::uint32_t{s} << (24 - 8 * t);
            tables.decLast[t][x] = std::uint32_t{i} << (24 - 8 * t);
        }
    }
    std::uint8_t r = 1;
    for (std::uint32_t& constant : tables.rcon) {
        constant = std::uint32_t{r} << 24;
        r = times2(r);
    }
}

std::uint32_t load(const std::uint8_t* bytes) {
    return word(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void store(std::uint32_t w, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(w >> 24);
    bytes[1] = static_cast<std::uint8_t>(w >> 16);
    bytes[2] = static_cast<std::uint8_t>(w >> 8);
    bytes[3] = static_cast<std::uint8_t>(w);
}

std::uint32_t subWord(std::uint32_t w) {
    const Tables& t = tables;
    return t.encLast[0][w >> 24] | t.encLast[1][(w >> 16) & 0xff] | t.encLast[2][(w >> 8) & 0xff] |
           t.encLast[3][w & 0xff];
}

int rounds(const AES_KEY_SCHEDULE& schedule) {
    return schedule.keyWords + 6;
}

int expandKey(const std::uint8_t* key, int keyLen, AES_KEY_SCHEDULE& schedule) {
    if (keyLen != 16 && keyLen != 24 && keyLen != 32) return CTR_INVALID_USERKEYLEN;
    std::call_once(tablesBuilt, buildTables);
    const int nk = keyLen / 4;
    schedule.keyWords = nk;
    std::uint32_t* rk = schedule.roundKeys;
    const int total = 4 * (nk + 7);
    for (int i = 0; i < nk; ++i) rk[i] = load(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        std::uint32_t temp = rk[i - 1];
        if (i % nk == 0) {
            temp = subWord(rotateRight(temp, 24)) ^ tables.rcon[i / nk - 1];
        } else if (nk > 6 && i % nk == 4) {
            temp = subWord(temp);
        }
        rk[i] = rk[i - nk] ^ temp;
    }
    return CTR_SUCCESS;
}

bool knownMode(int mode) {
    return mode >= AI_ECB && mode <= AI_CFB;
}

void xorBlock(std::uint8_t* into, const std::uint8_t* with, int count = AES_BLOCK_LEN) {
    for (int i = 0; i < count; ++i) into[i] ^= with[i];
}

void encryptBlock(AES_ALG_INFO& info, const std::uint8_t* in, std::uint8_t* out) {
    std::uint8_t block[AES_BLOCK_LEN];
    std::memcpy(block, in, AES_BLOCK_LEN);
    switch (info.mode) {
        case AI_ECB: AES_Encrypt(info.key, block); break;
        case AI_CBC:
            xorBlock(block, info.chain);
            AES_Encrypt(info.key, block);
            std::memcpy(info.chain, block, AES_BLOCK_LEN);
            break;
        case AI_OFB:
            AES_Encrypt(info.key, info.chain);
            xorBlock(block, info.chain);
            break;
        default:  // CFB: the cipher text is the next register.
            AES_Encrypt(info.key, info.chain);
            xorBlock(info.chain, block);
            std::memcpy(block, info.chain, AES_BLOCK_LEN);
    }
    std::memcpy(out, block, AES_BLOCK_LEN);
}

void decryptBlock(AES_ALG_INFO& info, const std::uint8_t* in, std::uint8_t* out) {
    std::uint8_t block[AES_BLOCK_LEN];
    std::memcpy(block, in, AES_BLOCK_LEN);
    switch (info.mode) {
        case AI_ECB: AES_Decrypt(info.key, block); break;
        case AI_CBC:
            AES_Decrypt(info.key, block);
            xorBlock(block, info.chain);
            std::memcpy(info.chain, in, AES_BLOCK_LEN);
            break;
        case AI_OFB:
            AES_Encrypt(info.key, info.chain);
            xorBlock(block, info.chain);
            break;
        default:
            AES_Encrypt(info.key, info.chain);
            xorBlock(block, info.chain);
            std::memcpy(info.chain, in, AES_BLOCK_LEN);
    }
    std::memcpy(out, block, AES_BLOCK_LEN);
}

/// OFB and CFB end with a partial block: the buffered bytes meet the next key stream.
void streamFinal(AES_ALG_INFO& info, bool decrypting, std::uint8_t* output, std::size_t* outputLen) {
    std::uint8_t stream[AES_BLOCK_LEN];
    std::memcpy(stream, info.chain, AES_BLOCK_LEN);
    AES_Encrypt(info.key, stream);
    for (int i = 0; i < info.bufferLen; ++i) output[i] = static_cast<std::uint8_t>(info.buffer[i] ^ stream[i]);
    if (info.mode == AI_OFB) {
        std::memcpy(info.chain, stream, AES_BLOCK_LEN);
    } else {
        std::memcpy(info.chain, stream, AES_BLOCK_LEN);
        std::memcpy(info.chain, decrypting ? info.buffer : output, info.bufferLen);
    }
    *outputLen = static_cast<std::size_t>(info.bufferLen);
    info.bufferLen = 0;
}

int blockDecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen) {
    if (info.padding != AI_NO_PADDING && info.padding != AI_PKCS_PADDING) return CTR_FATAL_ERROR;
    if (info.bufferLen == 0) {
        *outputLen = 0;
        return CTR_SUCCESS;
    }
    if (info.bufferLen != AES_BLOCK_LEN) return CTR_CIPHER_LEN_ERROR;
    std::uint8_t block[AES_BLOCK_LEN];
    AES_ALG_INFO running = info;
    decryptBlock(running, info.buffer, block);
    int length = AES_BLOCK_LEN;
    if (info.padding == AI_PKCS_PADDING) {
        const int pad = block[AES_BLOCK_LEN - 1];
        if (pad < 1 || pad > AES_BLOCK_LEN) return CTR_PAD_CHECK_ERROR;
        for (int i = AES_BLOCK_LEN - pad; i < AES_BLOCK_LEN - 1; ++i) {
            if (block[i] != pad) return CTR_PAD_CHECK_ERROR;
        }
        length -= pad;
    }
    std::memcpy(info.chain, running.chain, AES_BLOCK_LEN);
    std::memcpy(output, block, static_cast<std::size_t>(length));
    *outputLen = static_cast<std::size_t>(length);
    info.bufferLen = 0;
    return CTR_SUCCESS;
}

}  // namespace

int AES_EncKeySchedule(const std::uint8_t* key, int keyLen, AES_ALG_INFO& info) {
    return expandKey(key, keyLen, info.key);
}

int AES_DecKeySchedule(const std::uint8_t* key, int keyLen, AES_ALG_INFO& info) {
    AES_KEY_SCHEDULE forward;
    if (const int result = expandKey(key, keyLen, forward); result != CTR_SUCCESS) return result;
    // The equivalent inverse cipher: round keys in reverse order, the inner ones through InvMixColumns.
    const int nr = rounds(forward);
    AES_KEY_SCHEDULE& backward = info.key;
    backward.keyWords = forward.keyWords;
    for (int round = 0; round <= nr; ++round) {
        for (int column = 0; column < 4; ++column) {
            std::uint32_t w = forward.roundKeys[4 * (nr - round) + column];
            if (round > 0 && round < nr) {
                const Tables& t = tables;
                w = t.decRound[0][t.sbox[w >> 24]] ^ t.decRound[1][t.sbox[(w >> 16) & 0xff]] ^
                    t.decRound[2][t.sbox[(w >> 8) & 0xff]] ^ t.decRound[3][t.sbox[w & 0xff]];
            }
            backward.roundKeys[4 * round + column] = w;
        }
    }
    return CTR_SUCCESS;
}

void AES_Encrypt(const AES_KEY_SCHEDULE& schedule, std::uint8_t* block) {
    const Tables& t = tables;
    const std::uint32_t* rk = schedule.roundKeys;
    std::uint32_t s0 = load(block) ^ rk[0], s1 = load(block + 4) ^ rk[1];
    std::uint32_t s2 = load(block + 8) ^ rk[2], s3 = load(block + 12) ^ rk[3];
    const auto& [e0, e1, e2, e3] = t.encRound;
    for (int round = 1; round < rounds(schedule); ++round) {
        rk += 4;
        const std::uint32_t t0 = e0[s0 >> 24] ^ e1[(s1 >> 16) & 0xff] ^ e2[(s2 >> 8) & 0xff] ^ e3[s3 & 0xff] ^ rk[0];
        const std::uint32_t t1 = e0[s1 >> 24] ^ e1[(s2 >> 16) & 0xff] ^ e2[(s3 >> 8) & 0xff] ^ e3[s0 & 0xff] ^ rk[1];
        const std::uint32_t t2 = e0[s2 >> 24] ^ e1[(s3 >> 16) & 0xff] ^ e2[(s0 >> 8) & 0xff] ^ e3[s1 & 0xff] ^ rk[2];
        const std::uint32_t t3 = e0[s3 >> 24] ^ e1[(s0 >> 16) & 0xff] ^ e2[(s1 >> 8) & 0xff] ^ e3[s2 & 0xff] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    const auto& [l0, l1, l2, l3] = t.encLast;
    store(l0[s0 >> 24] ^ l1[(s1 >> 16) & 0xff] ^ l2[(s2 >> 8) & 0xff] ^ l3[s3 & 0xff] ^ rk[0], block);
    store(l0[s1 >> 24] ^ l1[(s2 >> 16) & 0xff] ^ l2[(s3 >> 8) & 0xff] ^ l3[s0 & 0xff] ^ rk[1], block + 4);
    store(l0[s2 >> 24] ^ l1[(s3 >> 16) & 0xff] ^ l2[(s0 >> 8) & 0xff] ^ l3[s1 & 0xff] ^ rk[2], block + 8);
    store(l0[s3 >> 24] ^ l1[(s0 >> 16) & 0xff] ^ l2[(s1 >> 8) & 0xff] ^ l3[s2 & 0xff] ^ rk[3], block + 12);
}

void AES_Decrypt(const AES_KEY_SCHEDULE& schedule, std::uint8_t* block) {
    const Tables& t = tables;
    const std::uint32_t* rk = schedule.roundKeys;
    std::uint32_t s0 = load(block) ^ rk[0], s1 = load(block + 4) ^ rk[1];
    std::uint32_t s2 = load(block + 8) ^ rk[2], s3 = load(block + 12) ^ rk[3];
    const auto& [d0, d1, d2, d3] = t.decRound;
    for (int round = 1; round < rounds(schedule); ++round) {
        rk += 4;
        const std::uint32_t t0 = d0[s0 >> 24] ^ d1[(s3 >> 16) & 0xff] ^ d2[(s2 >> 8) & 0xff] ^ d3[s1 & 0xff] ^ rk[0];
        const std::uint32_t t1 = d0[s1 >> 24] ^ d1[(s0 >> 16) & 0xff] ^ d2[(s3 >> 8) & 0xff] ^ d3[s2 & 0xff] ^ rk[1];
        const std::uint32_t t2 = d0[s2 >> 24] ^ d1[(s1 >> 16) & 0xff] ^ d2[(s0 >> 8) & 0xff] ^ d3[s3 & 0xff] ^ rk[2];
        const std::uint32_t t3 = d0[s3 >> 24] ^ d1[(s2 >> 16) & 0xff] ^ d2[(s1 >> 8) & 0xff] ^ d3[s0 & 0xff] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    const auto& [l0, l1, l2, l3] = t.decLast;
    store(l0[s0 >> 24] ^ l1[(s3 >> 16) & 0xff] ^ l2[(s2 >> 8) & 0xff] ^ l3[s1 & 0xff] ^ rk[0], block);
    store(l0[s1 >> 24] ^ l1[(s0 >> 16) & 0xff] ^ l2[(s3 >> 8) & 0xff] ^ l3[s2 & 0xff] ^ rk[1], block + 4);
    store(l0[s2 >> 24] ^ l1[(s1 >> 16) & 0xff] ^ l2[(s0 >> 8) & 0xff] ^ l3[s3 & 0xff] ^ rk[2], block + 8);
    store(l0[s3 >> 24] ^ l1[(s2 >> 16) & 0xff] ^ l2[(s1 >> 8) & 0xff] ^ l3[s0 & 0xff] ^ rk[3], block + 12);
}

void AES_SetAlgInfo(int mode, int padding, const std::uint8_t* iv, AES_ALG_INFO& info) {
    info.mode = mode;
    info.padding = padding;
    if (iv) {
        std::memcpy(info.iv, iv, AES_BLOCK_LEN);
    } else {
        std::memset(info.iv, 0, AES_BLOCK_LEN);
    }
}

int AES_EncInit(AES_ALG_INFO& info) {
    info.bufferLen = 0;
    if (info.mode != AI_ECB) std::memcpy(info.chain, info.iv, AES_BLOCK_LEN);
    return CTR_SUCCESS;
}

int AES_DecInit(AES_ALG_INFO& info) {
    return AES_EncInit(info);
}

int AES_EncUpdate(AES_ALG_INFO& info, const std::uint8_t* input, std::size_t inputLen, std::uint8_t* output,
                  std::size_t* outputLen) {
    if (!knownMode(info.mode)) return CTR_FATAL_ERROR;
    const std::size_t total = static_cast<std::size_t>(info.bufferLen) + inputLen;
    if (total < AES_BLOCK_LEN) {
        if (inputLen > 0) std::memcpy(info.buffer + info.bufferLen, input, inputLen);
        info.bufferLen = static_cast<int>(total);
        *outputLen = 0;
        return CTR_SUCCESS;
    }
    if (input == output) return CTR_FATAL_ERROR;

    const std::size_t first = AES_BLOCK_LEN - static_cast<std::size_t>(info.bufferLen);
    std::memcpy(info.buffer + info.bufferLen, input, first);
    encryptBlock(info, info.buffer, output);
    std::size_t written = AES_BLOCK_LEN;
    std::size_t at = first;
    for (; inputLen - at >= AES_BLOCK_LEN; at += AES_BLOCK_LEN, written += AES_BLOCK_LEN) {
        encryptBlock(info, input + at, output + written);
    }
    info.bufferLen = static_cast<int>(inputLen - at);
    if (info.bufferLen > 0) std::memcpy(info.buffer, input + at, static_cast<std::size_t>(info.bufferLen));
    *outputLen = written;
    return CTR_SUCCESS;
}

int AES_EncFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen) {
    if (info.mode == AI_OFB || info.mode == AI_CFB) {
        streamFinal(info, false, output, outputLen);
        return CTR_SUCCESS;
    }
    if (!knownMode(info.mode)) return CTR_FATAL_ERROR;
    if (info.padding == AI_NO_PADDING) {
        if (info.bufferLen != 0) return CTR_DATA_LEN_ERROR;
        *outputLen = 0;
        return CTR_SUCCESS;
    }
    if (info.padding != AI_PKCS_PADDING) return CTR_FATAL_ERROR;
    const int pad = AES_BLOCK_LEN - info.bufferLen;
    std::memset(info.buffer + info.bufferLen, pad, static_cast<std::size_t>(pad));
    encryptBlock(info, info.buffer, output);
    info.bufferLen = 0;
    *outputLen = AES_BLOCK_LEN;
    return CTR_SUCCESS;
}

int AES_DecUpdate(AES_ALG_INFO& info, const std::uint8_t* input, std::size_t inputLen, std::uint8_t* output,
                  std::size_t* outputLen) {
    if (!knownMode(info.mode)) return CTR_FATAL_ERROR;
    const std::size_t total = static_cast<std::size_t>(info.bufferLen) + inputLen;
    if (total <= AES_BLOCK_LEN) {
        if (inputLen > 0) std::memcpy(info.buffer + info.bufferLen, input, inputLen);
        info.bufferLen = static_cast<int>(total);
        *outputLen = 0;
        return CTR_SUCCESS;
    }
    if (input == output) return CTR_FATAL_ERROR;

    // The last 1 to 16 bytes wait for the final call, which knows whether they hold the padding.
    const std::size_t held = total % AES_BLOCK_LEN == 0 ? AES_BLOCK_LEN : total % AES_BLOCK_LEN;
    const std::size_t first = AES_BLOCK_LEN - static_cast<std::size_t>(info.bufferLen);
    std::memcpy(info.buffer + info.bufferLen, input, first);
    decryptBlock(info, info.buffer, output);
    std::size_t written = AES_BLOCK_LEN;
    std::size_t at = first;
    for (; inputLen - at > held; at += AES_BLOCK_LEN, written += AES_BLOCK_LEN) {
        decryptBlock(info, input + at, output + written);
    }
    info.bufferLen = static_cast<int>(inputLen - at);
    std::memcpy(info.buffer, input + at, static_cast<std::size_t>(info.bufferLen));
    *outputLen = written;
    return CTR_SUCCESS;
}

int ECB_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen) {
    return blockDecFinal(info, output, outputLen);
}

int CBC_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen) {
    return blockDecFinal(info, output, outputLen);
}

int OFB_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen) {
    streamFinal(info, true, output, outputLen);
    return CTR_SUCCESS;
}

int CFB_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen) {
    streamFinal(info, true, output, outputLen);
    return CTR_SUCCESS;
}

int AES_DecFinal(AES_ALG_INFO& info, std::uint8_t* output, std::size_t* outputLen) {
    switch (info.mode) {
        case AI_ECB: return ECB_DecFinal(info, output, outputLen);
        case AI_CBC: return CBC_DecFinal(info, output, outputLen);
        case AI_OFB: return OFB_DecFinal(info, output, outputLen);
        case AI_CFB: return CFB_DecFinal(info, output, outputLen);
        default: return CTR_FATAL_ERROR;
    }
}
