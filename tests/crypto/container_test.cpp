// The version-2 container: sizes, layout, round trips, every kind of damage,
// and the handler contract of the streaming cryptors.

#include <gtest/gtest.h>

#include "crypto/container_format.h"
#include "crypto/cryptor_error.h"
#include "crypto/decryptor.h"
#include "crypto/encryptor.h"
#include "tests/crypto/crypto_test_support.h"
#include "tests/crypto/cryptor_test_support.h"

namespace mugzap {
namespace {

using testing::bytesOf;
using testing::commandOutput;
using testing::hex;
using testing::patternBytes;
using testing::runCryptor;

// Every test uses the AES-256 settings. Under them a password container is a 34-byte header
// (version, options, two 8-byte salts, a 16-byte IV), then the ciphertext, then a 32-byte HMAC.
const CWCryptorSettings& kSettings = kCWCryptorAES256Settings;

// On failure this records a test failure and returns no bytes, so the caller's own checks fail
// instead of value() being called on an error.
Bytes encrypted(ByteView plain, std::string_view password) {
    auto container = CWEncryptor::encryptData(plain, kSettings, password);
    EXPECT_TRUE(container.ok());
    return container.ok() ? container.value() : Bytes{};
}

// Turns a result into one number, so success (0) and an error code can be compared in a single
// EXPECT_EQ.
int codeOf(const Result<Bytes>& result) { return result.ok() ? 0 : result.error().code; }

TEST(ContainerTest, EmptyAndOneBlockInputsHaveTheExpectedSizes) {
    Bytes empty = encrypted({}, "password");
    // Padding always adds at least one byte. Empty input gives 16 bytes of ciphertext, and 16
    // bytes of input give 32.
    EXPECT_EQ(empty.size(), 34u + 16u + 32u);
    auto plain = CWDecryptor::decryptData(empty, "password");
    ASSERT_TRUE(plain.ok()) << plain.error().description;
    EXPECT_TRUE(plain.value().empty());
    EXPECT_EQ(encrypted(Bytes(16, 'x'), "password").size(), 34u + 32u + 32u);
}

TEST(ContainerTest, LayoutCanBeReadWithThePrimitivesAlone) {
    Bytes plain = patternBytes(100);
    Bytes container = encrypted(plain, "correct horse");
    // 100 bytes pad up to seven blocks, 112 bytes, so the container is 34 + 112 + 32 = 178 bytes.
    ASSERT_EQ(container.size(), 34u + 112u + 32u);
    EXPECT_EQ(container[0], 2);
    EXPECT_EQ(container[1], kCWOptionPasswordBased);
    ByteView all(container);
    // The salts sit at offsets 2 and 10, the IV at 18, and the ciphertext runs from 34 up to the
    // HMAC in the last 32 bytes.
    ByteView encryptionSalt = all.subspan(2, 8), HMACSalt = all.subspan(10, 8), IV = all.subspan(18, 16);
    ByteView ciphertext = all.subspan(34, 112), mac = all.last(32);
    EXPECT_NE(Bytes(encryptionSalt.begin(), encryptionSalt.end()), Bytes(HMACSalt.begin(), HMACSalt.end()));

    // The HMAC is recomputed with the key derived from the second salt, over every byte before it,
    // header included.
    auto HMACKey = CWCryptor::keyForPassword("correct horse", HMACSalt, kSettings.HMACKeySettings).value();
    EXPECT_EQ(hmac(DigestAlgorithm::sha256, view(HMACKey), all.first(container.size() - 32)).value(),
              Bytes(mac.begin(), mac.end()));
    // Decrypting by hand with the key from the first salt shows the container holds nothing but
    // these fields.
    auto key = CWCryptor::keyForPassword("correct horse", encryptionSalt, kSettings.keySettings).value();
    auto aes = AesCbcContext::create(CipherOperation::decrypt, view(key), IV, true).value();
    ASSERT_TRUE(aes.update(ciphertext).ok());
    ASSERT_TRUE(aes.finish().ok());
    EXPECT_EQ(Bytes(aes.pendingOutput().begin(), aes.pendingOutput().end()), plain);

    // Fresh salts and IV every time.
    Bytes again = encrypted(plain, "correct horse");
    // Bytes 2 to 33 hold both salts and the IV, and all of them must differ from the earlier
    // container's.
    EXPECT_NE(Bytes(again.begin() + 2, again.begin() + 34), Bytes(container.begin() + 2, container.begin() + 34));
}

TEST(ContainerTest, RoundTripsWhateverTheSizeAndThePieces) {
    Bytes key = patternBytes(32);
    Bytes HMACKey = bytesOf("an HMAC key of any length");
    // The sizes sit around the 16-byte block boundary, plus two large ones. A piece size of 0
    // feeds all the input in one call.
    for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 1000, 70000}) {
        Bytes plain = patternBytes(length);
        for (std::size_t piece : {0, 1, 7, 32, 33, 4096}) {
            if (piece == 1 && length > 1000) continue;  // byte by byte is covered by the smaller sizes
            auto byPassword = runCryptor(CWEncryptor::create(kSettings, "pw", nullptr), plain, piece);
            ASSERT_FALSE(byPassword.error) << length << "/" << piece;
            auto back = runCryptor(CWDecryptor::create("pw", nullptr), byPassword.output, piece);
            ASSERT_FALSE(back.error) << length << "/" << piece << ": " << back.error->description;
            EXPECT_EQ(back.output, plain) << length << "/" << piece;

            // The same plaintext is encrypted again with raw keys, so no salts go into the header.
            auto byKeys = runCryptor(CWEncryptor::create(kSettings, key, HMACKey, nullptr), plain, piece);
            ASSERT_FALSE(byKeys.error);
            // A key container's header is 18 bytes (version, options, IV). For example, 17 bytes
            // pad to 32, giving 18 + 32 + 32 = 82.
            EXPECT_EQ(byKeys.output.size(), 18 + (length / 16 + 1) * 16 + 32);
            auto backByKeys = runCryptor(CWDecryptor::create(key, HMACKey, nullptr), byKeys.output, piece);
            ASSERT_FALSE(backByKeys.error) << length << "/" << piece;
            EXPECT_EQ(backByKeys.output, plain);
        }
    }
}

TEST(ContainerTest, EveryTamperedByteAndAWrongPasswordFailAsHMACMismatch) {
    Bytes container = encrypted(patternBytes(16), "password");
    // 16 bytes pad to 32, so the container is 34 + 32 + 32 = 98 bytes.
    ASSERT_EQ(container.size(), 98u);
    // Version and options bytes are judged by the header check instead.
    for (std::size_t at = 2; at < container.size(); ++at) {
        // The low and high bit of every byte are flipped, from the salts to the HMAC itself. Each
        // case must be reported as an HMAC mismatch, even where the damage also spoils the
        // padding, so the HMAC result comes before any padding error.
        for (std::uint8_t flip : {0x01, 0x80}) {
            Bytes damaged = container;
            damaged[at] ^= flip;
            auto result = CWDecryptor::decryptData(damaged, "password");
            ASSERT_FALSE(result.ok()) << "byte " << at;
            EXPECT_EQ(result.error().code, kCWCryptorErrorHMACMismatch) << "byte " << at;
            EXPECT_EQ(result.error().description, "HMAC Mismatch");
            EXPECT_EQ(result.error().domain, "net.cryptwork.CWCryptManager");
        }
    }
    // A password that differs only in case, or an empty one, derives a different HMAC key and
    // fails the same way.
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(container, "Password")), kCWCryptorErrorHMACMismatch);
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(container, "")), kCWCryptorErrorHMACMismatch);
}

TEST(ContainerTest, HeadersWeCannotReadAreRefused) {
    Bytes good = encrypted(bytesOf("text"), "pw");
    struct Case {
        const char* what;
        std::uint8_t version, options;
    };
    for (const Case& c :
         {Case{"version 3", 3, 1}, Case{"version 1", 1, 1}, Case{"version 0", 0, 0}, Case{"version 255", 0xff, 1}}) {
        Bytes container = good;
        container[0] = c.version;
        container[1] = c.options;
        auto result = CWDecryptor::decryptData(container, "pw");
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error().code, kCWCryptorErrorUnknownHeader) << c.what;
        EXPECT_EQ(result.error().description, "Unknown header");
    }
}

TEST(ContainerTest, OptionBitsBesideThePasswordBitAreIgnored) {
    // Only the version byte must match; of the options byte, bit 0 alone says whether salts follow.
    const Bytes key = patternBytes(32), HMACKey = patternBytes(20);
    struct Case {
        const char* what;
        std::uint8_t options;
        bool byPassword;
    };
    for (const Case& c : {Case{"key, bit 1", 0x02, false}, Case{"key, all but bit 0", 0xfe, false},
                          Case{"password, bit 1", 0x03, true}, Case{"password, all set", 0xff, true}}) {
        SCOPED_TRACE(c.what);
        Bytes container = c.byPassword ? encrypted(bytesOf("options"), "pw")
                                       : CWEncryptor::encryptData(bytesOf("options"), kSettings, key, HMACKey).value();
        // Every case keeps bit 0 as it was when the container was made, so salts are read only
        // where they exist.
        container[1] = c.options;
        // The HMAC covers the header, so the changed byte is signed anew.
        const ByteView signedPart = ByteView(container).first(container.size() - 32);
        // In the password case the HMAC key is derived from the salt at offset 10, just as the
        // decryptor derives it.
        const Bytes mac = c.byPassword ? hmac(DigestAlgorithm::sha256,
                                              view(CWCryptor::keyForPassword("pw", ByteView(container).subspan(10, 8),
                                                                             kSettings.HMACKeySettings)
                                                       .value()),
                                              signedPart)
                                             .value()
                                       : hmac(DigestAlgorithm::sha256, ByteView(HMACKey), signedPart).value();
        // The new HMAC overwrites the old one in the last 32 bytes.
        std::copy(mac.begin(), mac.end(), container.end() - 32);
        auto plain = c.byPassword ? CWDecryptor::decryptData(container, "pw")
                                  : CWDecryptor::decryptData(container, key, HMACKey);
        ASSERT_TRUE(plain.ok()) << plain.error().description;
        EXPECT_EQ(plain.value(), bytesOf("options"));
    }
}

TEST(ContainerTest, InputCutShortIsAnErrorAtEveryLength) {
    Bytes container = encrypted(patternBytes(40), "pw");
    // 40 bytes pad to 48, so the container is 114 bytes in all.
    ASSERT_EQ(container.size(), 34u + 48u + 32u);
    // Every prefix is tried, from empty to one byte short. For example, 65 bytes is truncated
    // data; 66 to 113 bytes hold a header and an HMAC-sized tail, but that tail is not the true
    // HMAC.
    for (std::size_t length = 0; length < container.size(); ++length) {
        auto result = CWDecryptor::decryptData(ByteView(container).first(length), "pw");
        ASSERT_FALSE(result.ok()) << length;
        // Without a whole header and HMAC nothing could be checked; with them, the HMAC is wrong.
        int expected = length < 34 + 32 ? kCWCryptorErrorTruncatedData : kCWCryptorErrorHMACMismatch;
        EXPECT_EQ(result.error().code, expected) << length;
        if (expected == kCWCryptorErrorTruncatedData) {
            EXPECT_EQ(result.error().description, "Truncated data");
        }
    }
}

TEST(ContainerTest, NonAsciiPasswordsUseAllTheirUtf8Bytes) {
    const std::string password =
        "Gr\xc3\xbc\xc3\x9f"
        "e \xf0\x9f\x94\x91";  // "Grüße 🔑"
    Bytes salt = patternBytes(8);
    // The key comes from PBKDF2 over the password's bytes exactly as given.
    auto key = CWCryptor::keyForPassword(password, salt, kSettings.keySettings).value();
    // The openssl command is the independent judge of PBKDF2 over those bytes.
    std::string expected =
        commandOutput("openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt 'pass:" + password +
                      "' -kdfopt hexsalt:" + hex(salt) + " -kdfopt iter:10000 PBKDF2 | tr -d ':\\n'");
    // Passing openssl's output through fromHex and back puts it in the same lowercase form that
    // hex(key) produces.
    EXPECT_EQ(hex(key), testing::hex(testing::fromHex(expected)));

    Bytes container = encrypted(bytesOf("secret"), password);
    EXPECT_TRUE(CWDecryptor::decryptData(container, password).ok());
    const std::string latin1 =
        "Gr\xfc\xdf"
        "e \xf0\x9f\x94\x91";
    const std::string decomposed =
        "Gru\xcc\x88\xc3\x9f"
        "e \xf0\x9f\x94\x91";
    // The same text written as other byte sequences fails, so the password bytes are not
    // normalized or re-encoded before the key is derived.
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(container, latin1)), kCWCryptorErrorHMACMismatch);
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(container, decomposed)), kCWCryptorErrorHMACMismatch);
}

TEST(ContainerTest, KeyBasedContainersAndTheirMixUps) {
    Bytes key = patternBytes(32);
    Bytes HMACKey = patternBytes(20);
    Bytes container = CWEncryptor::encryptData(bytesOf("by key"), kSettings, key, HMACKey).value();
    // 18 + 16 + 32 = 66: six bytes fit in one block, and there are no salts.
    ASSERT_EQ(container.size(), 18u + 16u + 32u);
    // Options byte 0 means the password bit is clear.
    EXPECT_EQ(container[1], 0);
    EXPECT_EQ(CWDecryptor::decryptData(container, key, HMACKey).value(), bytesOf("by key"));
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(container, key, bytesOf("other"))), kCWCryptorErrorHMACMismatch);
    // A password cannot open a container that has no salts to derive keys from.
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(container, "password")), kCWCryptorErrorKeyKindMismatch);
    // Anyone can make a password-based container with an empty password: a key
    // holder must not take it for one of theirs.
    Bytes forged = encrypted(bytesOf("forged"), "");
    // The kind check refuses the container before any HMAC is tried, whether or not an HMAC key is
    // given.
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(forged, key, HMACKey)), kCWCryptorErrorKeyKindMismatch);
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(forged, key, {})), kCWCryptorErrorKeyKindMismatch);
    EXPECT_EQ(codeOf(CWDecryptor::decryptData(encrypted(bytesOf("x"), "pw"), key, HMACKey)),
              kCWCryptorErrorKeyKindMismatch);

    // Without an HMAC key there is no HMAC at all.
    Bytes bare = CWEncryptor::encryptData(bytesOf("no mac"), kSettings, key, {}).value();
    // 18 + 16 bytes, with no HMAC appended.
    EXPECT_EQ(bare.size(), 18u + 16u);
    EXPECT_EQ(CWDecryptor::decryptData(bare, key, {}).value(), bytesOf("no mac"));
}

TEST(ContainerTest, SettingsAndKeysTheCipherCannotUseEndTheOperationWithItsStatus) {
    struct Case {
        const char* what;
        CWCryptorSettings settings;
        std::size_t keyLength;
        CryptoStatus status;
    };
    CWCryptorSettings otherAlgorithm = kSettings;
    otherAlgorithm.algorithm = 1;
    CWCryptorSettings otherHMAC = kSettings;
    otherHMAC.HMACAlgorithm = 9;
    CWCryptorSettings longerHMAC = kSettings;
    longerHMAC.HMACLength = 33;
    // Each case must stop encryption with the status of the step that cannot go on. The cases are
    // a 20-byte key for AES-256, an unknown cipher number, an unknown HMAC algorithm, and an HMAC
    // longer than the 32-byte SHA-256 digest.
    for (const Case& c : {Case{"20-byte key", kSettings, 20, CryptoStatus::keySizeError},
                          Case{"algorithm 1", otherAlgorithm, 32, CryptoStatus::unimplemented},
                          Case{"HMAC algorithm 9", otherHMAC, 32, CryptoStatus::unimplemented},
                          Case{"HMAC longer than its digest", longerHMAC, 32, CryptoStatus::paramError}}) {
        auto result = CWEncryptor::encryptData(bytesOf("data"), c.settings, Bytes(c.keyLength, 1), bytesOf("mac key"));
        ASSERT_FALSE(result.ok()) << c.what;
        // The error code is the status's numeric value, reported in the manager's error domain.
        EXPECT_EQ(result.error().code, static_cast<int>(c.status)) << c.what;
        EXPECT_EQ(result.error().domain, kCWCryptManagerErrorDomain) << c.what;
    }
}

TEST(ContainerTest, HandlerGetsOutputAsItComesAndOneLastCallOnTheResponseQueue) {
    Bytes plain = patternBytes(5000);
    // 5000 bytes are fed in five pieces of 1000.
    auto encryption = runCryptor(CWEncryptor::create(kSettings, "pw", nullptr), plain, 1000);
    EXPECT_EQ(encryption.finishedCalls, 1);
    EXPECT_GE(encryption.calls, 6);  // five pieces of output and the end
    EXPECT_TRUE(encryption.allCallsOnResponseQueue);

    Bytes damaged = encryption.output;
    // The last byte belongs to the HMAC, so only the final check can fail.
    damaged.back() ^= 1;
    auto decryptor = CWDecryptor::create("pw", nullptr);
    // 5000 bytes give 5008 bytes of ciphertext. The 312 whole blocks before the padded last one,
    // 4992 bytes, are passed on before the failure; the last block is held back until the HMAC and
    // the padding are known.
    auto decryption = runCryptor(decryptor, damaged, 1000);
    ASSERT_TRUE(decryption.error.has_value());
    EXPECT_EQ(decryption.error->code, kCWCryptorErrorHMACMismatch);
    EXPECT_EQ(decryption.finishedCalls, 1);
    EXPECT_TRUE(decryptor->isFinished());
    // Plaintext went out before the end could be checked: all but the held-back last block.
    EXPECT_EQ(decryption.output, Bytes(plain.begin(), plain.begin() + 4992));

    // An ended cryptor takes no new handler and ignores further input.
    EXPECT_FALSE(decryptor->setHandler([](CWCryptor&, ByteView) { ADD_FAILURE() << "called after the end"; }));
    decryptor->addData(damaged);
    decryptor->finish();
    // Drains the cryptor's queue, so that any handler call caused by the late input would happen
    // before the test ends.
    decryptor->queue()->sync([] {});
}

TEST(ContainerTest, FinishingWithoutAnyInputStillWritesAWholeContainer) {
    auto run = runCryptor(CWEncryptor::create(kSettings, "pw", nullptr), {});
    ASSERT_FALSE(run.error);
    // 34 + 16 + 32 = 82: even no input gets one block of padding.
    EXPECT_EQ(run.output.size(), 82u);
    EXPECT_TRUE(CWDecryptor::decryptData(run.output, "pw").value().empty());
}

TEST(ContainerTest, DecryptionFinishedBeforeTheHeaderIsTruncatedData) {
    // No bytes, the version byte alone, and four bytes are all shorter than the 34-byte header.
    for (Bytes input : {Bytes{}, Bytes{2}, Bytes{2, 1, 0, 0}}) {
        auto run = runCryptor(CWDecryptor::create("pw", nullptr), input);
        ASSERT_TRUE(run.error.has_value()) << input.size();
        // The whole error is compared: domain, numeric code and text.
        EXPECT_EQ(*run.error, (Error{"net.cryptwork.CWCryptManager", 3, "Truncated data"}));
        EXPECT_TRUE(run.output.empty());
    }
}

TEST(ContainerTest, SynchronousCallRefusesACryptorThatAlreadyEnded) {
    auto decryptor = CWDecryptor::create("pw", nullptr);
    ASSERT_FALSE(runCryptor(decryptor, encrypted({}, "pw")).error);
    // Asking an ended cryptor for a synchronous result is a usage error, thrown as
    // invalid_argument.
    EXPECT_THROW(CWCryptor::synchronousResultForCryptor(decryptor, {}), std::invalid_argument);
    // One that failed while being made gives its error instead.
    auto failed = CWEncryptor::create(kSettings, Bytes(3), {}, nullptr);
    // Lets the work queued at creation run first, so the error is set before it is asked for.
    failed->queue()->sync([] {});
    EXPECT_EQ(codeOf(CWCryptor::synchronousResultForCryptor(failed, {})), static_cast<int>(CryptoStatus::keySizeError));
}

}  // namespace
}  // namespace mugzap
