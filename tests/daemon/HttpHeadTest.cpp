#include "httpframing/HttpHead.h"

#include <gtest/gtest.h>

namespace nuvaro {
namespace {

// One accepted head and what parsing must yield. Host is expected without IPv6 brackets and in the
// letter case of the URL; Length is 0 unless Body is EBodyKind::Length.
struct TGoodRequest {
    std::string Head;
    std::string Host;
    uint16_t Port;
    std::string OriginForm;
    EBodyKind Body;
    uint64_t Length;
    bool WantsClose;
};

TEST(RequestHead, AcceptsWhatClientsSend) {
    const TGoodRequest Cases[] = {
        {"GET http://127.0.0.1:8080/bal.php?login=a&md=B&rand=7 HTTP/1.1\r\nHost: "
         "127.0.0.1:8080\r\n\r\n",
         "127.0.0.1", 8080, "/bal.php?login=a&md=B&rand=7", EBodyKind::None, 0, false},
        {"POST http://Example.ORG/speed.php HTTP/1.1\r\nHost: example.org\r\nContent-Length: "
         "3\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n",
         "Example.ORG", 80, "/speed.php", EBodyKind::Length, 3, false},
        {"POST HTTP://h:81 HTTP/1.1\r\nHost: h:81\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", "h",
         81, "/", EBodyKind::Chunked, 0, false},
        {"GET http://h?x=1 HTTP/1.1\r\nHost: H:80\r\nConnection: keep-alive, Close\r\n\r\n", "h",
         80, "/?x=1", EBodyKind::None, 0, true},
        {"GET http://[::1]:9/a%20b HTTP/1.1\r\nHost: [::1]:9\r\n\r\n", "::1", 9, "/a%20b",
         EBodyKind::None, 0, false},
        {"GET http://h/ HTTP/1.0\r\n\r\n", "h", 80, "/", EBodyKind::None, 0, true},
        {"PUT http://h/x HTTP/1.1\r\nHost: h\r\nContent-Length: 5, 5\r\nContent-Length: "
         "5\r\n\r\n",
         "h", 80, "/x", EBodyKind::Length, 5, false},
        {"GET http://h/\xE0\xE1 HTTP/1.1\r\nHost: h\r\nX-Name: \xC0 b\t\r\n\r\n", "h", 80,
         "/\xE0\xE1", EBodyKind::None, 0, false},
    };
    for (const auto& Case : Cases) {
        const auto Request = ParseRequestHead(Case.Head);
        // ASSERT rather than EXPECT, because the lines below dereference the result.
        ASSERT_TRUE(Request) << Case.Head;
        EXPECT_FALSE(Request->IsConnect);
        EXPECT_EQ(Request->Host, Case.Host) << Case.Head;
        EXPECT_EQ(Request->Port, Case.Port) << Case.Head;
        EXPECT_EQ(Request->OriginForm, Case.OriginForm) << Case.Head;
        EXPECT_EQ(Request->Body.Kind, Case.Body) << Case.Head;
        EXPECT_EQ(Request->Body.Length, Case.Length) << Case.Head;
        EXPECT_EQ(Request->WantsClose, Case.WantsClose) << Case.Head;
        EXPECT_EQ(Case.Head.substr(Request->FieldsBegin - 2, 2), "\r\n");
    }
}

TEST(RequestHead, ConnectNamesHostAndPort) {
    const auto Request = ParseRequestHead(
        "CONNECT 127.0.0.1:443 HTTP/1.1\r\nHost: 127.0.0.1:443\r\nProxy-Connection: "
        "Keep-Alive\r\n\r\n");
    ASSERT_TRUE(Request);
    EXPECT_TRUE(Request->IsConnect);
    EXPECT_EQ(Request->Host, "127.0.0.1");
    EXPECT_EQ(Request->Port, 443);
    // Unlike an http URL, a CONNECT target gets no default port, and user information before the
    // host is refused as well.
    EXPECT_FALSE(ParseRequestHead("CONNECT 127.0.0.1 HTTP/1.1\r\n\r\n"));
    EXPECT_FALSE(ParseRequestHead("CONNECT user@h:443 HTTP/1.1\r\n\r\n"));
}

TEST(RequestHead, RefusesAnythingAmbiguous) {
    // Each row has a defect that two parsers could read differently or that a proxy cannot
    // forward. They cover targets that are not absolute http URLs, a Host that is absent, doubled
    // or at odds with the URL, ports outside 1 to 65535, stray blanks and control bytes, and
    // folded or malformed fields. For body framing, a length together with chunked, a coding after
    // chunked, chunked in HTTP/1.0 and unequal, negative or overflowing lengths are refused.
    const char* Cases[] = {
        "garbage\r\n\r\n",
        "GET /relative HTTP/1.1\r\nHost: h\r\n\r\n",
        "OPTIONS * HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET https://h/ HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET http://h/ HTTP/2.0\r\nHost: h\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\nHost: other\r\n\r\n",
        "GET http://h:8080/ HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\nHost: h\r\nHost: h\r\n\r\n",
        "GET http://user:pw@h/ HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET http://h:0/ HTTP/1.1\r\nHost: h:0\r\n\r\n",
        "GET http://h:65536/ HTTP/1.1\r\nHost: h:65536\r\n\r\n",
        "GET http://h:/ HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET http://h/#top HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET http://h/a\x01 HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET  http://h/ HTTP/1.1\r\nHost: h\r\n\r\n",
        "GET http://h/ HTTP/1.1 \r\nHost: h\r\n\r\n",
        "G@T http://h/ HTTP/1.1\r\nHost: h\r\n\r\n",
        "POST http://h/ HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nTransfer-Encoding: "
        "chunked\r\n\r\n",
        "POST http://h/ HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked, gzip\r\n\r\n",
        "POST http://h/ HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: "
        "chunked\r\n\r\n",
        "POST http://h/ HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n",
        "POST http://h/ HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n",
        "POST http://h/ HTTP/1.1\r\nHost: h\r\nContent-Length: -3\r\n\r\n",
        "POST http://h/ HTTP/1.1\r\nHost: h\r\nContent-Length: 3 3\r\n\r\n",
        "POST http://h/ HTTP/1.1\r\nHost: h\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\nHost: h\r\nX-Long: a\r\n b\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\nHost : h\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\nHost: h\r\nBad\nName: x\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\nHost: h\r\nX-Value: a\rb\r\n\r\n",
        "GET http://h/ HTTP/1.1\r\nHost: h\r\nNo colon\r\n\r\n",
        "GET http://bad_host!/ HTTP/1.1\r\nHost: bad_host!\r\n\r\n",
    };
    for (const char* Head : Cases) EXPECT_FALSE(ParseRequestHead(Head)) << Head;
}

TEST(ResponseHead, FramingFollowsStatusMethodAndFields) {
    // RequestWasHead is an input to the parser, since the same response head frames a body or none
    // depending on the request's method.
    struct TCase {
        std::string Head;
        bool RequestWasHead;
        EBodyKind Body;
        uint64_t Length;
        bool WantsClose;
    };
    // HEAD, 1xx, 204 and 304 mean no body whatever Content-Length says, and a length of 0 is
    // reported as None too. Chunked wins over Content-Length here, whereas a request with both is
    // refused. WantsClose reflects the version and the Connection field only: the gzip row reads
    // until close yet expects false, so callers must look at the body kind as well. A status line
    // without a reason phrase is accepted.
    const TCase Cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", false, EBodyKind::Length, 12, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", true, EBodyKind::None, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, EBodyKind::None, 0, false},
        {"HTTP/1.1 204 No Content\r\n\r\n", false, EBodyKind::None, 0, false},
        {"HTTP/1.1 304 Not Modified\r\nContent-Length: 50\r\n\r\n", false, EBodyKind::None, 0,
         false},
        {"HTTP/1.1 100 Continue\r\n\r\n", false, EBodyKind::None, 0, false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 7\r\n\r\n", false,
         EBodyKind::Chunked, 0, false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false, EBodyKind::UntilClose, 0,
         false},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", false, EBodyKind::UntilClose, 0, true},
        {"HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n", false, EBodyKind::Length, 1, true},
        {"HTTP/1.1 302\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", false, EBodyKind::None, 0,
         false},
    };
    for (const auto& Case : Cases) {
        const auto Response = ParseResponseHead(Case.Head, Case.RequestWasHead);
        ASSERT_TRUE(Response) << Case.Head;
        EXPECT_EQ(Response->Body.Kind, Case.Body) << Case.Head;
        EXPECT_EQ(Response->Body.Length, Case.Length) << Case.Head;
        EXPECT_EQ(Response->WantsClose, Case.WantsClose) << Case.Head;
    }
    EXPECT_EQ(ParseResponseHead("HTTP/1.1 404 Not Found\r\n\r\n", false)->Status, 404);
}

TEST(ResponseHead, RefusesBrokenHeads) {
    // The status must be three digits set off by a blank, the version must be HTTP, and
    // conflicting lengths or folded fields are refused as in requests.
    const char* Cases[] = {
        "HTTP/1.1 20 OK\r\n\r\n",
        "HTTP/1.1 200OK\r\n\r\n",
        "ICY 200 OK\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n",
        "HTTP/1.1 200 OK\r\n Folded: x\r\n\r\n",
    };
    for (const char* Head : Cases) EXPECT_FALSE(ParseResponseHead(Head, false)) << Head;
}

TEST(HeadEnd, CountsTheClosingEmptyLine) {
    // The result counts the empty line but not the body: 22 + 2 for the request line, 7 + 2 for
    // Host and 2 for the empty line make 35. 0 stands for "not complete yet", and bare LF line
    // ends do not complete a head.
    EXPECT_EQ(FindHeadEnd("GET http://h/ HTTP/1.1\r\nHost: h\r\n\r\nBODY"), 35u);
    EXPECT_EQ(FindHeadEnd("GET http://h/ HTTP/1.1\r\nHost: h\r\n"), 0u);
    EXPECT_EQ(FindHeadEnd("GET http://h/ HTTP/1.1\n\n"), 0u);
}

}  // namespace
}  // namespace nuvaro
