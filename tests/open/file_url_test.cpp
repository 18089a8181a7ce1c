// file:// URLs as file managers pass them, decoded to the bytes of the file's own name.
#include <gtest/gtest.h>

#include "platform/kernel/file_url.h"

namespace {

TEST(FileUrl, DecodesToTheNamesOwnBytes) {
    struct Case {
        const char* url;
        const char* path;
    };
    const Case cases[] = {
        {"file:///home/ann/sunset.jpg", "/home/ann/sunset.jpg"},
        {"file://localhost/home/ann/sunset.jpg", "/home/ann/sunset.jpg"},
        {"FILE://LocalHost/a.png", "/a.png"},
        {"file:/a/b.gif", "/a/b.gif"},
        {"file:///a%20b/c%25d.jpg", "/a b/c%d.jpg"},
        {"file:///%C3%A9t%C3%A9.jpg", "/\xC3\xA9t\xC3\xA9.jpg"},  // UTF-8
        {"file:///%E9t%E9.jpg", "/\xE9t\xE9.jpg"},                  // Latin-1: not UTF-8, kept
        {"file:///%e9.jpg", "/\xE9.jpg"},
        {"file:///a.jpg#fragment", "/a.jpg"},
        {"file:///a.jpg?query", "/a.jpg"},
        {"file:///a%23b.jpg", "/a#b.jpg"},
        {"file:///", "/"},
    };
    for (const Case& c : cases) {
        std::string path = "untouched";
        EXPECT_TRUE(LocalPathFromFileUrl(c.url, path)) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
    }
}

TEST(FileUrl, RefusesWhatNamesNoLocalFile) {
    const char* const cases[] = {
        "file://server/share/a.jpg",  // another machine
        "file://",                    // no path
        "file:a.jpg",                 // not absolute
        "file:///a%2.jpg",            // '%' without two hexadecimal digits
        "file:///a%zz.jpg",
        "file:///a%",
        "file:///a%00b.jpg",          // a NUL byte
        "http://example.org/a.jpg",
        "/home/ann/a.jpg",            // a path, not a URL
    };
    for (const char* url : cases) {
        std::string path = "untouched";
        EXPECT_FALSE(LocalPathFromFileUrl(url, path)) << url;
        EXPECT_EQ(path, "untouched") << url;
    }
    EXPECT_TRUE(IsFileUrl("File:///x"));
    EXPECT_FALSE(IsFileUrl("fil"));
    EXPECT_FALSE(IsFileUrl("/file:/x"));
}

}  // namespace
