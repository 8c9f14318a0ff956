// https against a loopback TLS server whose certificate the test makes itself: trusted, the
// exchange works; untrusted or for another name, it fails instead of talking.

#include "platform/engine/MainThreadQueue.h"
#include "platform/net/Client.h"
#include "tests/platform/net/LoopbackServer.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = boost::asio::ssl;
using namespace std::chrono_literals;

// Both halves are PEM text, so the same certificate string can load the server's context and be
// handed to the client as the authority to trust.
struct Credentials {
    std::string certificatePem;
    std::string keyPem;
};

// BIO_get_mem_data hands out a pointer into the BIO's own buffer, without a closing NUL. The
// length therefore has to be passed along, and the bytes must be copied before the caller frees
// the BIO.
std::string ToPem(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Has to return void, because ASSERT_NE leaves the function with a plain return.
void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate stands as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr);
    // Position -1 appends. X509_add_ext stores a copy, so the extension made here is still ours to
    // free.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for `names` (e.g. "DNS:localhost,IP:127.0.0.1"), valid for an hour.
Credentials MakeCertificate(const char* names) {
    Credentials out;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The version field counts from zero: 2 means X.509 v3, the version that may carry the
    // extensions added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting a minute in the past keeps the certificate from being "not yet valid" in a
    // handshake made right after it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("quibbix test"), -1, -1, 0);
    // The subject pointer leads into the certificate itself, so the name entry went straight in.
    // The issuer is a copy of that name and must be set after the entry is added.
    X509_set_issuer_name(certificate, subject);
    // Marks the certificate as an authority, as the tests hand this same certificate to
    // TrustCertificateAuthority.
    AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, NID_subject_alt_name, names);
    // The signature covers the fields and extensions set above, so signing comes last; a later
    // change would make it invalid.
    X509_sign(certificate, key, EVP_sha256());

    BIO* certificateBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certificateBio, certificate);
    out.certificatePem = ToPem(certificateBio);
    BIO* keyBio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase: the key is written unencrypted, and the server context can load
    // it without a password callback.
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    out.keyPem = ToPem(keyBio);
    BIO_free(certificateBio);
    BIO_free(keyBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return out;
}

// Answers every request with "secure" over TLS; a client that gives up mid-handshake is fine.
LoopbackServer::Handler TlsAnswering(ssl::context& context) {
    // The context is captured by reference and must outlive the server that runs this handler. A
    // failed handshake or read throws, which ends the handler; LoopbackServer::Run catches it and
    // accepts the next connection.
    return [&context](LoopbackServer::tcp::socket& socket) {
        ssl::stream<LoopbackServer::tcp::socket&> stream(socket, context);
        stream.handshake(ssl::stream_base::server);
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(stream, buffer, request);
        http::response<http::string_body> response(http::status::ok, 11);
        response.body() = "secure";
        // Sets Content-Length from the body, so the client knows where the answer ends.
        response.prepare_payload();
        http::write(stream, response);
        beast::error_code ignored;
        stream.shutdown(ignored);
    };
}

// Sends one GET and waits for its callback, draining the client's queue on the test's thread
// meanwhile. An empty result means that no callback came within 20 seconds, twice the 10 s given
// to the request; a failed exchange still yields a response, with its error set.
std::optional<net::HttpResponse> Get(engine::MainThreadQueue& queue, net::Client& client, const std::string& url) {
    std::optional<net::HttpResponse> answer;
    client.Send({"GET", url, {}, "", 10s}, [&](const net::HttpResponse& response) { answer = response; });
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!answer && std::chrono::steady_clock::now() < giveUp) {
        queue.Drain();
        std::this_thread::sleep_for(1ms);
    }
    return answer;
}

class TlsTest : public ::testing::Test {
protected:
    // The key is loaded after the certificate it belongs to, so OpenSSL can check that the two
    // match.
    TlsTest() : credentials(MakeCertificate("DNS:localhost,IP:127.0.0.1")), context(ssl::context::tls_server) {
        context.use_certificate_chain(boost::asio::buffer(credentials.certificatePem));
        context.use_private_key(boost::asio::buffer(credentials.keyPem), ssl::context::pem);
    }

    // Declared before the context because the constructor fills members in this order and then
    // loads the context from these strings.
    Credentials credentials;
    ssl::context context;
    engine::MainThreadQueue queue;
};

TEST_F(TlsTest, TrustedCertificateCarriesTheExchange) {
    LoopbackServer server(TlsAnswering(context));
    net::Client client(queue);
    ASSERT_TRUE(client.TrustCertificateAuthority(credentials.certificatePem));
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        const auto answer = Get(queue, client, "https://" + host + ":" + std::to_string(server.port()) + "/");
        ASSERT_TRUE(answer) << host;
        EXPECT_TRUE(answer->Answered()) << host << ": " << answer->error;
        EXPECT_EQ(answer->status, 200) << host;
        EXPECT_EQ(answer->body, "secure") << host;
    }
}

TEST_F(TlsTest, UntrustedCertificateFails) {
    LoopbackServer server(TlsAnswering(context));
    net::Client client(queue);
    const auto answer = Get(queue, client, "https://127.0.0.1:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->Answered());
    // rfind with position 0 can match at the very start alone, so this tests for the prefix
    // "tls:".
    EXPECT_EQ(answer->error.rfind("tls:", 0), 0u) << answer->error;
    EXPECT_EQ(answer->status, 0);
}

// The client trusts this certificate, which leaves the name as the sole reason to fail: it is
// issued for elsewhere.invalid while the address says 127.0.0.1.
TEST_F(TlsTest, CertificateForAnotherNameFails) {
    const Credentials other = MakeCertificate("DNS:elsewhere.invalid");
    ssl::context otherContext(ssl::context::tls_server);
    otherContext.use_certificate_chain(boost::asio::buffer(other.certificatePem));
    otherContext.use_private_key(boost::asio::buffer(other.keyPem), ssl::context::pem);
    LoopbackServer server(TlsAnswering(otherContext));
    net::Client client(queue);
    ASSERT_TRUE(client.TrustCertificateAuthority(other.certificatePem));
    const auto answer = Get(queue, client, "https://127.0.0.1:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->Answered());
    EXPECT_EQ(answer->error.rfind("tls:", 0), 0u) << answer->error;
}

TEST_F(TlsTest, SecureWebSocketOpensAndCarriesFrames) {
    LoopbackServer server([this](LoopbackServer::tcp::socket& socket) {
        beast::websocket::stream<ssl::stream<LoopbackServer::tcp::socket&>> ws(socket, context);
        // The layers open from the inside out: TLS first, then the WebSocket upgrade that travels
        // over it.
        ws.next_layer().handshake(ssl::stream_base::server);
        ws.accept();
        ws.text(true);
        ws.write(boost::asio::buffer(std::string("hello secure")));
        beast::flat_buffer frame;
        ws.read(frame);  // until the client goes
    });
    net::Client client(queue);
    ASSERT_TRUE(client.TrustCertificateAuthority(credentials.certificatePem));
    std::vector<std::string> messages;
    std::optional<std::string> failed;
    net::WebSocketHandlers handlers;
    handlers.onMessage = [&](const std::string& text) { messages.push_back(text); };
    handlers.onFailed = [&](const std::string& reason) { failed = reason; };
    auto socket = client.Connect({"wss://localhost:" + std::to_string(server.port()) + "/", {}, 10s}, handlers);
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    // Stops at the first message, the first failure or the deadline, whichever comes first.
    while (messages.empty() && !failed && std::chrono::steady_clock::now() < giveUp) {
        queue.Drain();
        std::this_thread::sleep_for(1ms);
    }
    // The streamed part is evaluated just when the expectation fails, and then the optional holds
    // a value to dereference.
    EXPECT_FALSE(failed) << *failed;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "hello secure");
    EXPECT_TRUE(socket->IsOpen());
    // Closing ends the server's blocked read, for which the server's destructor would otherwise
    // wait when it joins the thread.
    socket->Close();
}

TEST(TlsTrust, RefusesTextThatIsNoCertificate) {
    engine::MainThreadQueue queue;
    net::Client client(queue);
    EXPECT_FALSE(client.TrustCertificateAuthority("not a certificate"));
}

}  // namespace
