#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
Log::Sink g_sink;

constexpr std::string_view kRedacted = "?…";

bool startsWithScheme(std::string_view text, std::size_t at)
{
    auto rest = text.substr(at);
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (rest.size() < scheme.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size() && same; ++i)
            same = lower(rest[i]) == scheme[i];
        if (same)
            return true;
    }
    return false;
}

bool endsAddress(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\'' || c == '<' || c == '>';
}

}

std::string Log::redactedUrl(std::string_view url)
{
    std::size_t cut = url.find_first_of("?#");
    bool hadQuery = cut != std::string_view::npos && url[cut] == '?';
    std::string_view head = url.substr(0, cut);

    std::size_t schemeEnd = head.find("://");
    std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    std::size_t authorityEnd = head.find('/', authorityStart);
    std::string_view authority = head.substr(authorityStart, authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
    std::size_t at = authority.rfind('@');

    std::string result(head.substr(0, authorityStart));
    result += at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (authorityEnd != std::string_view::npos)
        result += head.substr(authorityEnd);
    if (hadQuery)
        result += kRedacted;
    return result;
}

std::string Log::sanitized(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (startsWithScheme(text, i)) {
            std::size_t end = i;
            while (end < text.size() && !endsAddress(text[end]))
                ++end;
            result += redactedUrl(text.substr(i, end - i));
            i = end;
            continue;
        }
        char c = text[i++];
        result += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return result;
}

void Log::write(std::string_view text)
{
    std::string line = sanitized(text);
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(line);
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Log::setSink(Sink sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}
