#include "fetch/HttpFetcher.h"
#include "fetch/IpAddress.h"
#include "support/FetchServer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

namespace orvandel {
namespace {

    using test::FetchServer;

    // --- The address check: literals only, never a connection. ---

    struct AddressCase
    {
        const char* name;
        const char* text;
        const char* parsed; // as IpAddress::text() writes it; "" when it is no address
        const char* reason; // part of LocalAddressReason; "" for an address on the internet
    };

    class AddressCheckTest : public ::testing::TestWithParam<AddressCase>
    {
    };

    TEST_P(AddressCheckTest, KnowsWhereAnAddressLies)
    {
        const auto address = ParseIpAddress(GetParam().text);
        if (std::string(GetParam().parsed).empty()) {
            EXPECT_FALSE(address) << address->text();
            return;
        }
        ASSERT_TRUE(address);
        EXPECT_EQ(address->text(), GetParam().parsed);
        const auto reason = LocalAddressReason(*address);
        if (std::string(GetParam().reason).empty())
            EXPECT_FALSE(reason) << *reason;
        else
            EXPECT_NE(reason.value_or("").find(GetParam().reason), std::string::npos) << reason.value_or("");
    }

    constexpr const char* kMachine = "this machine";
    constexpr const char* kNetwork = "the local network";
    constexpr const char* kNoHost = "not the address of a host";

    INSTANTIATE_TEST_SUITE_P(
        Table,
        AddressCheckTest,
        ::testing::Values(
            AddressCase {"Loopback", "127.0.0.1", "127.0.0.1", kMachine},
            AddressCase {"LoopbackAnywhereInItsRange", "127.255.1.2", "127.255.1.2", kMachine},
            AddressCase {"OneNumber", "2130706433", "127.0.0.1", kMachine},
            AddressCase {"HexadecimalAndShort", "0x7f.1", "127.0.0.1", kMachine},
            AddressCase {"Octal", "0177.0.0.01", "127.0.0.1", kMachine},
            AddressCase {"TwoParts", "10.65535", "10.0.255.255", kNetwork},
            AddressCase {"DotAtTheEnd", "192.168.1.1.", "192.168.1.1", kNetwork},
            AddressCase {"Private10", "10.1.2.3", "10.1.2.3", kNetwork},
            AddressCase {"Private172Low", "172.16.0.1", "172.16.0.1", kNetwork},
            AddressCase {"Private172High", "172.31.255.255", "172.31.255.255", kNetwork},
            AddressCase {"Public172JustAbove", "172.32.0.1", "172.32.0.1", ""},
            AddressCase {"Private192", "192.168.0.1", "192.168.0.1", kNetwork},
            AddressCase {"LinkLocal", "169.254.169.254", "169.254.169.254", kNetwork},
            AddressCase {"SharedAddressSpace", "100.64.0.1", "100.64.0.1", kNetwork},
            AddressCase {"SharedAddressSpaceEnd", "100.127.255.254", "100.127.255.254", kNetwork},
            AddressCase {"PublicJustAboveShared", "100.128.0.1", "100.128.0.1", ""},
            AddressCase {"Unspecified", "0.0.0.0", "0.0.0.0", kNoHost},
            AddressCase {"ZeroNumber", "0", "0.0.0.0", kNoHost},
            AddressCase {"Multicast", "224.0.0.251", "224.0.0.251", kNoHost},
            AddressCase {"Broadcast", "255.255.255.255", "255.255.255.255", kNoHost},
            AddressCase {"Public", "93.184.216.34", "93.184.216.34", ""},
            AddressCase {"PartTooLarge", "256.1.1.1", "", ""},
            AddressCase {"FiveParts", "1.2.3.4.5", "", ""},
            AddressCase {"LastPartTooLarge", "1.2.65536", "", ""},
            AddressCase {"AName", "example.com", "", ""},
            AddressCase {"NotOctal", "08.1.1.1", "", ""},
            AddressCase {"Ipv6Loopback", "[::1]", "::1", kMachine},
            AddressCase {"Ipv6Unspecified", "::", "::", kNoHost},
            AddressCase {"Ipv6Mapped", "[::ffff:10.0.0.1]", "::ffff:a00:1", kNetwork},
            AddressCase {"Ipv6MappedLoopbackInHex", "::ffff:7f00:1", "::ffff:7f00:1", kMachine},
            AddressCase {"Ipv6MappedPublic", "::ffff:93.184.216.34", "::ffff:5db8:d822", ""},
            AddressCase {"Nat64", "64:ff9b::192.168.0.1", "64:ff9b::c0a8:1", kNetwork},
            AddressCase {"SixToFour", "2002:a00:1::1", "2002:a00:1::1", kNetwork},
            AddressCase {"UniqueLocal", "fc00::1", "fc00::1", kNetwork},
            AddressCase {"UniqueLocalFd", "[fd12:3456:789a::1]", "fd12:3456:789a::1", kNetwork},
            AddressCase {"Ipv6LinkLocalWithZone", "fe80::1%eth0", "fe80::1", kNetwork},
            AddressCase {"Ipv6LinkLocalEnd", "febf:ffff::1", "febf:ffff::1", kNetwork},
            AddressCase {"Ipv6Multicast", "ff02::1", "ff02::1", kNoHost},
            AddressCase {"Ipv6Public", "2001:db8:85a3::8a2e:370:7334", "2001:db8:85a3::8a2e:370:7334", ""},
            AddressCase {"Ipv6TwoCompressions", "1::2::3", "", ""},
            AddressCase {"Ipv6TooManyGroups", "1:2:3:4:5:6:7:8:9", "", ""},
            AddressCase {"Ipv6ColonAtTheEnd", "1:2:3:4:5:6:7:", "", ""}),
        [](const auto& info) { return std::string(info.param.name); });

    // --- Transfers, to the tests' own server. ---

    // Keeps a body, and ends it once it has `stopAfter` bytes.
    class KeptBody : public FetchBody
    {
    public:
        std::string bytes;
        std::string contentType;
        std::size_t stopAfter = SIZE_MAX;

        bool received(std::string_view more, std::string_view type) noexcept override
        {
            bytes.append(more);
            contentType = type;
            return bytes.size() < stopAfter;
        }
    };

    // Fetches `urls` side by side until every transfer has ended.
    std::vector<FetchOutcome>
    FetchAll(HttpFetcher& fetcher, const std::vector<std::string>& urls, std::vector<KeptBody>& bodies)
    {
        bodies.resize(urls.size());
        std::map<HttpFetcher::Id, std::size_t> index;
        for (std::size_t k = 0; k < urls.size(); ++k)
            index[fetcher.add(urls[k], bodies[k])] = k;
        std::vector<FetchOutcome> outcomes(urls.size());
        std::size_t ended = 0;
        while (ended < urls.size()) {
            for (auto& [id, outcome] : fetcher.run(std::chrono::milliseconds(100))) {
                outcomes.at(index.at(id)) = std::move(outcome);
                ++ended;
            }
        }
        EXPECT_EQ(fetcher.pending(), 0u);
        return outcomes;
    }

    FetchSettings TestSettings(const FetchServer& server, bool allowLocal = true)
    {
        FetchSettings settings;
        settings.userAgent = "Orvandel/test";
        settings.allowLocal = allowLocal;
        settings.caFile = server.caFile();
        settings.resolve = server.resolveLocalhost();
        settings.timeout = std::chrono::seconds(20);
        return settings;
    }

    std::string Jpeg(const std::string& payload)
    {
        return std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20)
            + payload + "\xFF\xD9";
    }

    enum class Listener
    {
        Http,
        Https,
        Untrusted,
        Http6,
        Numeric, // http://2130706433:PORT
        NumericHex, // http://0x7f.1:PORT
        Mapped, // http://[::ffff:127.0.0.1]:PORT
        PrivateName, // http://private.test:PORT, which the resolver seam gives 10.0.0.1
    };

    struct TransferCase
    {
        const char* name;
        Listener listener;
        std::string path;
        bool allowLocal;
        std::string body; // when it ends well
        std::string error; // part of the error, when it does not
    };

    class TransferTest : public ::testing::TestWithParam<TransferCase>
    {
    protected:
        FetchServer server;

        std::string url(Listener listener, const std::string& path) const
        {
            switch (listener) {
            case Listener::Http:
                return server.http(path);
            case Listener::Https:
                return server.https(path);
            case Listener::Untrusted:
                return server.untrusted(path);
            case Listener::Http6:
                return server.http6(path);
            case Listener::Numeric:
                return "http://2130706433:" + server.port("http") + path;
            case Listener::NumericHex:
                return "http://0x7f.1:" + server.port("http") + path;
            case Listener::Mapped:
                return "http://[::ffff:127.0.0.1]:" + server.port("http") + path;
            case Listener::PrivateName:
                return "http://private.test:" + server.port("http") + path;
            }
            return {};
        }
    };

    TEST_P(TransferTest, EndsAsItShould)
    {
        if (!server.running())
            GTEST_SKIP() << FetchServer::notRunning();
        const TransferCase& c = GetParam();
        if (c.listener == Listener::Http6 && !server.hasIpv6())
            GTEST_SKIP() << "this machine has no IPv6 loopback";
        FetchSettings settings = TestSettings(server, c.allowLocal);
        settings.timeout = std::chrono::seconds(c.path == "/stall" ? 1 : 20);
        // A name that stands for an address of the local network: refused before any packet.
        settings.resolve.push_back("private.test:" + server.port("http") + ":10.0.0.1");
        const auto fetcher = MakeHttpFetcher(settings);
        std::vector<KeptBody> bodies;
        const FetchOutcome outcome = FetchAll(*fetcher, {url(c.listener, c.path)}, bodies).front();
        if (c.error.empty()) {
            EXPECT_TRUE(outcome.ok) << outcome.error;
            EXPECT_EQ(bodies[0].bytes, c.body);
        } else {
            EXPECT_FALSE(outcome.ok);
            EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        }
    }

    INSTANTIATE_TEST_SUITE_P(
        Table,
        TransferTest,
        ::testing::Values(
            TransferCase {"Jpeg", Listener::Http, "/image?payload=a", true, Jpeg("a"), ""},
            TransferCase {"OverHttps", Listener::Https, "/image?payload=s", true, Jpeg("s"), ""},
            TransferCase {"OverIpv6", Listener::Http6, "/image?payload=6", true, Jpeg("6"), ""},
            TransferCase {"GzipUndone", Listener::Http, "/image?payload=z&gzip=1", true, Jpeg("z"), ""},
            TransferCase {"RedirectChain", Listener::Https, "/redirects/5", true, Jpeg("chain"), ""},
            TransferCase {"OneRedirectTooMany", Listener::Http, "/redirects/6", true, "",
                          "more than 5 redirects"},
            TransferCase {"RedirectLoop", Listener::Http, "/loop", true, "", "more than 5 redirects"},
            TransferCase {"RedirectToAFile", Listener::Http, "/redirect?to=file:///etc/passwd", true, "",
                          "neither http nor https"},
            TransferCase {"NotFound", Listener::Http, "/status/404", true, "", "HTTP 404"},
            TransferCase {"Unauthorized", Listener::Https, "/status/401", true, "", "HTTP 401"},
            TransferCase {"ServerError", Listener::Http, "/status/503", true, "", "HTTP 503"},
            TransferCase {"CutShort", Listener::Http, "/cut", true, "", "cut short"},
            TransferCase {"OverTheCapAsDeclared", Listener::Http, "/big?declared=1", true, "", "over 20 MB"},
            TransferCase {"OverTheCapAsItComes", Listener::Http, "/big", true, "", "over 20 MB"},
            TransferCase {"Stalled", Listener::Http, "/stall", true, "", "timed out after 1 s"},
            TransferCase {"UntrustedCertificate", Listener::Untrusted, "/image", true, "", "certificate"},
            TransferCase {"NoCookieNoCredentialsOurAgent", Listener::Http, "/cookie", true, Jpeg("checked"),
                          ""},
            TransferCase {"LoopbackRefused", Listener::Http, "/image", false, "",
                          "127.0.0.1 is an address of this machine"},
            TransferCase {"OneNumberRefused", Listener::Numeric, "/image", false, "",
                          "127.0.0.1 is an address of this machine"},
            TransferCase {"HexadecimalRefused", Listener::NumericHex, "/image", false, "",
                          "127.0.0.1 is an address of this machine"},
            TransferCase {"MappedRefused", Listener::Mapped, "/image", false, "",
                          "is an address of this machine"},
            TransferCase {"Ipv6LoopbackRefused", Listener::Http6, "/image", false, "",
                          "::1 is an address of this machine"},
            TransferCase {"ResolvedToThePrivateNetwork", Listener::PrivateName, "/image", false, "",
                          "refused: 10.0.0.1 is an address of the local network"},
            TransferCase {"ResolvedToThePrivateNetworkAllowed", Listener::Numeric, "/image?payload=n", true,
                          Jpeg("n"), ""}),
        [](const auto& info) { return std::string(info.param.name); });

    TEST(Transfers, CredentialsInTheAddressAreNotSent)
    {
        FetchServer server;
        if (!server.running())
            GTEST_SKIP() << FetchServer::notRunning();
        const auto fetcher = MakeHttpFetcher(TestSettings(server));
        std::vector<KeptBody> bodies;
        const std::string url = "http://ada:secret@127.0.0.1:" + server.port("http") + "/check";
        const auto outcome = FetchAll(*fetcher, {url}, bodies).front();
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(bodies[0].bytes, Jpeg("checked"));
    }

    TEST(Transfers, ABodyEndsItsTransferWhenItWantsNoMore)
    {
        FetchServer server;
        if (!server.running())
            GTEST_SKIP() << FetchServer::notRunning();
        const auto fetcher = MakeHttpFetcher(TestSettings(server));
        std::vector<KeptBody> bodies(1);
        bodies[0].stopAfter = 100;
        const auto outcome = FetchAll(*fetcher, {server.http("/signin")}, bodies).front();
        EXPECT_TRUE(outcome.stoppedByBody);
        EXPECT_EQ(outcome.contentType, "text/html; charset=utf-8");
        EXPECT_LT(bodies[0].bytes.size(), 30000u);
    }

    TEST(Transfers, AnAddressThatIsNoWebAddressIsNotFetched)
    {
        FetchServer server; // not needed: nothing is sent
        const auto fetcher = MakeHttpFetcher(FetchSettings {});
        std::vector<KeptBody> bodies;
        const auto outcomes
            = FetchAll(*fetcher, {"file:///etc/passwd", "ftp://example.com/a.jpg", "http://"}, bodies);
        EXPECT_EQ(outcomes[0].error, "not an http or https address");
        EXPECT_EQ(outcomes[1].error, "not an http or https address");
        EXPECT_EQ(outcomes[2].error, "not a web address that can be fetched");
    }

    // Side by side, within the limits: 8 at once, 4 to one host. Two names for 127.0.0.1 are
    // two hosts.
    TEST(Transfers, RunSideBySideWithinTheirLimits)
    {
        FetchServer server;
        if (!server.running())
            GTEST_SKIP() << FetchServer::notRunning();
        const auto fetcher = MakeHttpFetcher(TestSettings(server));
        std::vector<KeptBody> bodies;
        std::vector<KeptBody> peak;
        // Counted apart from whatever other tests ask of the same server meanwhile.
        const std::string group = "sidebyside" + std::to_string(std::random_device()());
        const std::string peakPath = "/peak?group=" + group;
        FetchAll(*fetcher, {server.http(peakPath)}, peak); // from nought
        const std::string image = "/image?delay=300&group=" + group;
        std::vector<std::string> urls;
        for (int k = 0; k < 12; ++k) {
            urls.push_back(server.http(image + "&payload=" + std::to_string(k)));
            urls.push_back("http://localhost:" + server.port("http") + image);
            urls.push_back(server.https(image));
        }
        for (const FetchOutcome& outcome : FetchAll(*fetcher, urls, bodies))
            EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(bodies[5 * 3].bytes, Jpeg("5"));
        FetchAll(*fetcher, {server.http(peakPath)}, peak);
        std::map<std::string, int> most;
        std::istringstream lines(peak[0].bytes);
        for (std::string line; std::getline(lines, line);)
            most[line.substr(0, line.find('='))] = std::stoi(line.substr(line.find('=') + 1));
        EXPECT_LE(most["total"], 8);
        EXPECT_GT(most["total"], 1);
        EXPECT_LE(most["127.0.0.1"], 4);
        EXPECT_LE(most["localhost"], 4);
    }

} // namespace
} // namespace orvandel
