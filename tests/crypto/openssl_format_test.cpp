// The OpenSSL command line's format, judged by the openssl command itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "crypto/cryptor_error.h"
#include "crypto/key_derivation.h"
#include "crypto/openssl_decryptor.h"
#include "crypto/openssl_encryptor.h"
#include "tests/crypto/crypto_test_support.h"
#include "tests/crypto/cryptor_test_support.h"

namespace mugzap {
namespace {

using testing::bytesOf;
using testing::commandOutput;
using testing::fromHex;
using testing::hex;
using testing::patternBytes;

// Each test gets its own scratch folder, through which files pass between the code under test and
// the openssl command, which is run by shell and has its output captured.
class OpenSSLFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Twelve hex characters from six random bytes keep separate runs of the suite from sharing
        // a folder.
        directory_ = std::filesystem::temp_directory_path() / ("cwcrypt-openssl-test-" + hex(randomBytes(6).value()));
        std::filesystem::create_directories(directory_);
    }
    // remove_all also deletes whatever the command wrote, and gtest runs TearDown even after a
    // failed ASSERT ends the test body.
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string path(const std::string& name) const { return (directory_ / name).string(); }
    void write(const std::string& name, ByteView bytes) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any later command reads it.
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes read(const std::string& name) const {
        // An ifstream that failed to open yields no characters here, so a file the command never
        // wrote reads as empty rather than throwing.
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path directory_;
};

// With -P and a fixed salt the command only prints the key and IV it derives, so each password and
// key size checks deriveOpenSSLKeyAndIV against it directly.
TEST_F(OpenSSLFormatTest, KeyAndIVDerivationMatchesTheOpensslCommandForEveryKeySize) {
    Bytes salt = fromHex("0102030405060708");
    // Passwords cover the empty one and one with a space and bytes above 0x7F; the space is why
    // the password sits in single quotes in the command.
    for (const std::string password : {"secret", "", "p\xc3\xa4ss w\xc3\xb6rd"}) {
        for (int bits : {128, 192, 256}) {
            std::string printed =
                commandOutput("openssl enc -aes-" + std::to_string(bits) +
                              "-cbc -md md5 -P -S 0102030405060708 -pass 'pass:" + password + "' 2>/dev/null");
            std::smatch key, iv;
            ASSERT_TRUE(std::regex_search(printed, key, std::regex("key=([0-9A-F]+)"))) << printed;
            // The pattern allows spaces before the equals sign, which the command uses to pad the
            // shorter label.
            ASSERT_TRUE(std::regex_search(printed, iv, std::regex("iv *=([0-9A-F]+)"))) << printed;
            // The key length is bits / 8 (192 gives 24 bytes) and the IV is always one 16-byte AES
            // block.
            auto derived =
                deriveOpenSSLKeyAndIV(bytesOf(password), salt, static_cast<std::size_t>(bits / 8), 16).value();
            // Both sides pass through hex, so upper and lower case output compare equal and a
            // mismatch prints readably.
            EXPECT_EQ(hex(derived.key), hex(fromHex(key[1].str()))) << bits << " '" << password << "'";
            EXPECT_EQ(hex(derived.IV), hex(fromHex(iv[1].str()))) << bits << " '" << password << "'";
        }
    }
}

TEST_F(OpenSSLFormatTest, ReadsWhatTheCommandWritesAndTheCommandReadsWhatWeWrite) {
    // Lengths cover empty input, a partial block, an exact block (which still gets a whole padding
    // block) and many blocks.
    for (std::size_t length : {0, 1, 16, 1000}) {
        Bytes plain = patternBytes(length);
        write("plain", plain);
        commandOutput("openssl enc -aes-256-cbc -md md5 -salt -pass pass:opensesame -in " + path("plain") + " -out " +
                      path("by-openssl") + " 2>/dev/null");
        Bytes byOpenssl = read("by-openssl");
        // Eight magic bytes and eight salt bytes, then padded ciphertext: 16 gives 16 + 2 * 16 =
        // 48 and 1000 gives 16 + 63 * 16 = 1024.
        ASSERT_EQ(byOpenssl.size(), 16 + (length / 16 + 1) * 16);
        auto decrypted = CWOpenSSLDecryptor::decryptData(byOpenssl, kCWCryptorAES256Settings, "opensesame");
        ASSERT_TRUE(decrypted.ok()) << decrypted.error().description;
        EXPECT_EQ(decrypted.value(), plain);
        // Byte by byte too.
        auto streamed = testing::runCryptor(CWOpenSSLDecryptor::create(kCWCryptorAES256Settings, "opensesame", nullptr),
                                            byOpenssl, 1);
        EXPECT_FALSE(streamed.error);
        EXPECT_EQ(streamed.output, plain);

        Bytes ours = CWOpenSSLEncryptor::encryptData(plain, kCWCryptorAES256Settings, "opensesame").value();
        EXPECT_EQ(Bytes(ours.begin(), ours.begin() + 8), bytesOf("Salted__"));
        write("by-us", ours);
        commandOutput("openssl enc -d -aes-256-cbc -md md5 -pass pass:opensesame -in " + path("by-us") + " -out " +
                      path("back") + " 2>/dev/null");
        EXPECT_EQ(read("back"), plain) << length;
    }
}

// With an explicit key and IV there is no magic or salt, so our output must equal the command's
// byte for byte.
TEST_F(OpenSSLFormatTest, KeyAndIVRouteIsBareCiphertextAsTheCommandMakesIt) {
    Bytes plain = patternBytes(100);
    for (std::size_t keyLength : {16, 24, 32}) {
        Bytes key = patternBytes(keyLength);
        Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
        CWCryptorSettings settings = kCWCryptorAES256Settings;
        // The settings' key size follows the key, giving AES-128, 192 and 256 from 16, 24 and 32
        // bytes.
        settings.keySettings.keySize = static_cast<std::uint32_t>(keyLength);
        Bytes ours = CWOpenSSLEncryptor::encryptData(plain, settings, key, iv).value();
        write("plain", plain);
        commandOutput("openssl enc -aes-" + std::to_string(keyLength * 8) + "-cbc -K " + hex(key) + " -iv " + hex(iv) +
                      " -in " + path("plain") + " -out " + path("by-openssl"));
        EXPECT_EQ(ours, read("by-openssl")) << keyLength;
        EXPECT_EQ(CWOpenSSLDecryptor::decryptData(ours, settings, key, iv).value(), plain);
    }
}

TEST_F(OpenSSLFormatTest, WrongMagicShortInputAndWrongPasswordFail) {
    Bytes good = CWOpenSSLEncryptor::encryptData(patternBytes(50), kCWCryptorAES256Settings, "pw").value();
    Bytes wrongMagic = good;
    // Changing the first magic byte is reported as an unknown header, not as a decryption failure.
    wrongMagic[0] = 's';
    auto unknown = CWOpenSSLDecryptor::decryptData(wrongMagic, kCWCryptorAES256Settings, "pw");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().code, kCWCryptorErrorUnknownHeader);
    // Every length here is below the 16-byte header, so all three report truncated data, including
    // 8, where the magic is whole but the salt is missing.
    for (std::size_t length : {0, 8, 15}) {
        auto cut = CWOpenSSLDecryptor::decryptData(ByteView(good).first(length), kCWCryptorAES256Settings, "pw");
        ASSERT_FALSE(cut.ok()) << length;
        EXPECT_EQ(cut.error().code, kCWCryptorErrorTruncatedData) << length;
    }
    // One byte short leaves ciphertext that is not a whole number of blocks, which surfaces the
    // cryptography layer's own alignment code.
    auto partialBlock =
        CWOpenSSLDecryptor::decryptData(ByteView(good).first(good.size() - 1), kCWCryptorAES256Settings, "pw");
    ASSERT_FALSE(partialBlock.ok());
    EXPECT_EQ(partialBlock.error().code, static_cast<int>(CryptoStatus::alignmentError));
    // Nothing authenticates this format: a wrong password fails on the padding, or gives other bytes.
    auto wrong = CWOpenSSLDecryptor::decryptData(good, kCWCryptorAES256Settings, "wrong");
    // The wrong key usually fails the padding check, but garbage can end in valid padding, so
    // success with other bytes is accepted too.
    EXPECT_TRUE(!wrong.ok() ? wrong.error().code == static_cast<int>(CryptoStatus::decodeError)
                            : wrong.value() != patternBytes(50));
}

}  // namespace
}  // namespace mugzap
