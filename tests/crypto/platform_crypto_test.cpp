// The cryptography layer against published answers and against itself fed in pieces.

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "tests/crypto/crypto_test_support.h"

namespace mugzap {
namespace {

using testing::bytesOf;
using testing::fromHex;
using testing::hex;
using testing::patternBytes;

// Each result is compared with a fixed known answer; the two pbkdf2 cases differ only in
// iterations, 1 and 4096, so the iteration loop itself is checked.
TEST(PlatformCryptoTest, DigestsHmacAndPbkdf2GiveThePublishedAnswers) {
    EXPECT_EQ(hex(md5(bytesOf("")).value()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hex(sha1(bytesOf("abc")).value()), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex(hmac(DigestAlgorithm::sha256, bytesOf("Jefe"), bytesOf("what do ya want for nothing?")).value()),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(hex(hmac(DigestAlgorithm::sha1, bytesOf("Jefe"), bytesOf("what do ya want for nothing?")).value()),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(hex(pbkdf2(DigestAlgorithm::sha1, bytesOf("password"), bytesOf("salt"), 1, 20).value()),
              "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    EXPECT_EQ(hex(pbkdf2(DigestAlgorithm::sha1, bytesOf("password"), bytesOf("salt"), 4096, 20).value()),
              "4b007901b765489abead49d926f721d065a429c1");
}

TEST(PlatformCryptoTest, HmacFedInPiecesEqualsHmacOfTheWhole) {
    Bytes data = patternBytes(1000);
    auto context = HmacContext::create(DigestAlgorithm::sha256, bytesOf("key")).value();
    // 1000 bytes in steps of 77 give twelve full pieces and a last one of 76, which std::min caps;
    // a false update result means no error.
    for (std::size_t at = 0; at < data.size(); at += 77)
        ASSERT_FALSE(context.update(ByteView(data).subspan(at, std::min<std::size_t>(77, data.size() - at))));
    EXPECT_EQ(context.finish().value(), hmac(DigestAlgorithm::sha256, bytesOf("key"), data).value());
}

TEST(PlatformCryptoTest, RefusesParametersItCannotUse) {
    // Zero iterations are refused as a parameter error rather than deriving anything.
    EXPECT_EQ(pbkdf2(DigestAlgorithm::sha1, bytesOf("p"), bytesOf("s"), 0, 32).error().code,
              static_cast<int>(CryptoStatus::paramError));
    Bytes iv(16);
    // Every length but 16, 24 and 32 is a key size error, empty and oversized keys included.
    for (std::size_t keyLength : {0, 15, 20, 31, 33, 64})
        EXPECT_EQ(AesCbcContext::create(CipherOperation::encrypt, Bytes(keyLength), iv, true).error().code,
                  static_cast<int>(CryptoStatus::keySizeError))
            << keyLength;
    // A valid key with a 15-byte IV gives a parameter error, kept apart from the key size error.
    EXPECT_EQ(AesCbcContext::create(CipherOperation::encrypt, Bytes(32), Bytes(15), true).error().code,
              static_cast<int>(CryptoStatus::paramError));
    EXPECT_EQ(randomBytes(24).value().size(), 24u);
    EXPECT_NE(randomBytes(16).value(), randomBytes(16).value());
}

// Output is read only after finish from pendingOutput, so the whole result must stay there across
// updates; without a failure pointer a failing finish is ignored and whatever output there is
// comes back.
Bytes crypt(CipherOperation operation, ByteView key, ByteView iv, ByteView input, std::size_t pieceSize,
            std::optional<Error>* failure = nullptr) {
    auto context = AesCbcContext::create(operation, key, iv, true).value();
    for (std::size_t at = 0; at < input.size(); at += pieceSize)
        EXPECT_TRUE(context.update(input.subspan(at, std::min(pieceSize, input.size() - at))).ok());
    auto last = context.finish();
    if (failure != nullptr && !last) *failure = last.error();
    ByteView out = context.pendingOutput();
    return Bytes(out.begin(), out.end());
}

TEST(PlatformCryptoTest, AesCbcRoundTripsWhateverThePieces) {
    Bytes iv = patternBytes(16);
    for (std::size_t keyLength : {16, 24, 32}) {
        Bytes key = patternBytes(keyLength);
        for (std::size_t length : {0, 1, 15, 16, 17, 4096, 5000}) {
            Bytes plain = patternBytes(length);
            // The max keeps the piece size above zero for the empty input.
            Bytes whole = crypt(CipherOperation::encrypt, key, iv, plain, std::max<std::size_t>(length, 1));
            // Padding always adds up to a block: 0 gives 16, 15 gives 16, 16 and 17 give 32.
            ASSERT_EQ(whole.size(), (length / 16 + 1) * 16);
            for (std::size_t piece : {1, 7, 16, 1000}) {
                // Every piece size must give the same ciphertext as one update and decrypt back,
                // so buffering partial blocks between calls leaves the result unchanged.
                EXPECT_EQ(crypt(CipherOperation::encrypt, key, iv, plain, piece), whole) << keyLength << "/" << length;
                EXPECT_EQ(crypt(CipherOperation::decrypt, key, iv, whole, piece), plain) << keyLength << "/" << length;
            }
        }
    }
}

TEST(PlatformCryptoTest, DecryptionTellsBadPaddingFromBrokenBlocks) {
    Bytes key = patternBytes(32);
    Bytes iv(16);
    // 40 bytes encrypt to three blocks, 48 bytes.
    Bytes cipher = crypt(CipherOperation::encrypt, key, iv, patternBytes(40), 40);
    struct Case {
        const char* what;
        Bytes input;
        CryptoStatus status;
    };
    Bytes badPadding = cipher;
    // In CBC a ciphertext byte is XORed into the next block's plaintext, so this byte of the
    // middle block reaches the padding byte.
    badPadding[badPadding.size() - 17] ^= 0x01;  // flips the last plaintext byte, the padding length
    std::vector<Case> cases = {
        {"no ciphertext at all", {}, CryptoStatus::alignmentError},
        {"a partial block", Bytes(cipher.begin(), cipher.end() - 1), CryptoStatus::alignmentError},
        {"bad padding", badPadding, CryptoStatus::decodeError},
        {"wrong key", crypt(CipherOperation::encrypt, patternBytes(16), iv, Bytes(32, 0x55), 32),
         CryptoStatus::decodeError},
    };
    for (const Case& c : cases) {
        std::optional<Error> failure;
        // Failures come only from finish, as update is expected to succeed for every 16-byte
        // piece.
        crypt(CipherOperation::decrypt, key, iv, c.input, 16, &failure);
        ASSERT_TRUE(failure.has_value()) << c.what;
        EXPECT_EQ(failure->code, static_cast<int>(c.status)) << c.what;
        EXPECT_EQ(failure->domain, kCryptoErrorDomain);
    }
}

TEST(PlatformCryptoTest, WipesAndComparesInConstantTime) {
    std::uint8_t memory[32];
    std::fill(std::begin(memory), std::end(memory), 0xAB);
    // Every byte, set to 0xAB above, must be zero afterwards.
    wipe(memory, sizeof memory);
    EXPECT_TRUE(std::all_of(std::begin(memory), std::end(memory), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(constantTimeEquals(bytesOf("same"), bytesOf("same")));
    EXPECT_FALSE(constantTimeEquals(bytesOf("same"), bytesOf("sane")));
    // Inputs of different lengths compare unequal rather than comparing only their common prefix.
    EXPECT_FALSE(constantTimeEquals(bytesOf("same"), bytesOf("sam")));
}

TEST(PlatformCryptoTest, Base64FollowsRfc4648AndBreaksLongLines) {
    const std::pair<std::string, std::string> cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                                                         {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF", "+/8="}};
    for (const auto& [plain, encoded] : cases) EXPECT_EQ(base64Encode(bytesOf(plain)), encoded) << encoded;
    // 60 bytes encode to 80 characters, so a width of 72 gives one full line, a CRLF and the last
    // 8.
    const std::string long64 = base64Encode(Bytes(60, 0), 72);
    EXPECT_EQ(long64, std::string(72, 'A') + "\r\n" + std::string(8, 'A'));
    // 54 bytes encode to exactly 72 characters, and a line that fills the width gets no trailing
    // break.
    EXPECT_EQ(base64Encode(Bytes(54, 0), 72), std::string(72, 'A'));
}

}  // namespace
}  // namespace mugzap
