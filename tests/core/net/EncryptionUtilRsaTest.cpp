/*
 * Tests the RSA half of EncryptionUtil from the other side of the key. For each test a fresh key
 * pair is made, its public half is wrapped in a certificate and written to a temporary folder, and
 * the utility is created from that path. OpenSSL then plays the private key's holder, opening what
 * the utility enciphered or producing what it must recover. The last test gives unusable
 * certificates and expects no instance.
 */
#include "core/net/EncryptionUtil.h"
#include "platform/crypto/Base64.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <filesystem>

using vq::EncryptionUtil;
using platform::crypto::Bytes;
using platform::crypto::bytesOf;

namespace {

// A throw-away key pair and self-signed certificate; the test keeps the private half.
class EncryptionUtilRsaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 1024-bit key works on blocks of 128 bytes. The lengths 116, 128 and 129 used in the
        // tests follow from this size and have to change with it.
        m_key = EVP_RSA_gen(1024);
        ASSERT_TRUE(m_key);
    }

    void TearDown() override
    {
        // EVP_PKEY_free accepts null, so this also holds when key generation failed and SetUp
        // stopped early.
        EVP_PKEY_free(m_key);
    }

    // The name is the same on every call, so an earlier path refers to whatever was written last.
    std::filesystem::path writeFile(const Bytes& bytes)
    {
        return m_folder.write("public_key.der", std::string(bytes.begin(), bytes.end()));
    }

    Bytes certificateDer()
    {
        X509* certificate = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, m_key);
        // The name returned here still belongs to the certificate. The entry is therefore added in
        // place, and the name must not be freed separately.
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("vaxiqo test"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        // Signing comes last because the signature covers the fields set above. Using the subject
        // as issuer and the certificate's own key makes it self-signed.
        X509_sign(certificate, m_key, EVP_sha256());
        unsigned char* der = nullptr;
        // Given a null pointer, i2d_X509 allocates the buffer itself. The bytes are copied out
        // before it is released with OPENSSL_free.
        const int length = i2d_X509(certificate, &der);
        Bytes bytes(der, der + length);
        OPENSSL_free(der);
        X509_free(certificate);
        return bytes;
    }

    // Decrypting opens what was enciphered with the public key. Signing without a digest set pads
    // the input as it stands, so the public key recovers exactly that input and not a hash of it.
    Bytes privateOperation(const Bytes& input, bool decrypt)
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(m_key, nullptr);
        decrypt ? EVP_PKEY_decrypt_init(context) : EVP_PKEY_sign_init(context);
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
        Bytes output(EVP_PKEY_get_size(m_key));
        // Goes in as the room available and comes back as the number of bytes written. A decrypted
        // text is shorter than the block, hence the resize below.
        std::size_t length = output.size();
        const int status = decrypt ? EVP_PKEY_decrypt(context, output.data(), &length, input.data(), input.size())
                                   : EVP_PKEY_sign(context, output.data(), &length, input.data(), input.size());
        EVP_PKEY_CTX_free(context);
        EXPECT_EQ(status, 1);
        output.resize(length);
        return output;
    }

    vqtest::TempDir m_folder;
    EVP_PKEY* m_key = nullptr;
};

}

TEST_F(EncryptionUtilRsaTest, EnciphersForThePrivateKeyHolder)
{
    auto util = EncryptionUtil::makeWithCertificateAt(writeFile(certificateDer()));
    ASSERT_TRUE(util);
    // PKCS #1 v1.5 padding takes at least 11 bytes of the 128. The utility keeps back 12, which
    // leaves 116.
    EXPECT_EQ(util->maxPlainLen(), 128u - 12u);

    const auto base64 = util->EncryptWithRSA("家长登录");
    ASSERT_TRUE(base64);
    EXPECT_NE(base64->find("\r\n"), std::string::npos); // 128 bytes are 172 characters
    // This padding contains random bytes, so the cipher text cannot be compared with a fixed value
    // and has to be opened. The decoder must also accept the line breaks found above.
    EXPECT_EQ(privateOperation(platform::crypto::base64Decode(*base64).value(), true), bytesOf("家长登录"));
}

TEST_F(EncryptionUtilRsaTest, RecoversWhatThePrivateKeyEnciphered)
{
    auto util = EncryptionUtil::makeWithCertificateAt(writeFile(certificateDer()));
    ASSERT_TRUE(util);
    const Bytes signedBytes = privateOperation(bytesOf("from the server"), false);
    EXPECT_EQ(util->RSADecrypt(signedBytes), bytesOf("from the server"));
    EXPECT_EQ(util->DecryptWithRSA(platform::crypto::base64Encode(signedBytes)), "from the server");
}

TEST_F(EncryptionUtilRsaTest, RefusesTooLongInput)
{
    auto util = EncryptionUtil::makeWithCertificateAt(writeFile(certificateDer()));
    ASSERT_TRUE(util);
    // The limit itself is accepted and one byte more is refused: 116 passes, 117 does not.
    EXPECT_TRUE(util->RSAEncrypt(Bytes(util->maxPlainLen(), 'a')));
    EXPECT_FALSE(util->RSAEncrypt(Bytes(util->maxPlainLen() + 1, 'a')));
    // 129 bytes are longer than one block. The 128 bytes after that have the right length, but do
    // not open to valid padding.
    EXPECT_FALSE(util->RSADecrypt(Bytes(129, 1)));
    EXPECT_FALSE(util->RSADecrypt(Bytes(128, 1)));
}

TEST_F(EncryptionUtilRsaTest, NoInstanceWithoutAUsableCertificate)
{
    EXPECT_FALSE(EncryptionUtil::makeWithCertificateAt(m_folder.path() / "absent.der"));
    EXPECT_FALSE(EncryptionUtil::makeWithCertificateAt(writeFile(bytesOf("not a certificate"))));
    const Bytes der = certificateDer();
    // Half of a real certificate starts like a valid one, so this covers a file cut short as
    // opposed to one of the wrong kind.
    EXPECT_FALSE(EncryptionUtil::makeWithCertificateAt(writeFile(Bytes(der.begin(), der.begin() + der.size() / 2))));
    // None ships: nothing in the client uses the RSA half.
    EXPECT_FALSE(EncryptionUtil::make());
}
