/*
 * Prepares text for the popups' labels and opens web links. ProcessHyperlinks swaps placeholder
 * masks for coloured, underlined link markup, working through the links in list order on one
 * string. CleanText tidies a text line by line, and OpenURL passes on only addresses that
 * IsWebAddress accepts.
 */
#include "sdk/popups/HyperlinkUtils.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/Log.h"
#include "platform/net/OpenUrl.h"
#include "sdk/popups/PopupWidgets.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Percent-encodes quotes, angle brackets and blanks, which could otherwise end the quoted link
// attribute early: a space becomes %20 and a quote %22.
std::string EncodeForMarkup(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        if (c == '"' || c == '<' || c == '>' || IsBlank(c)) {
            // Room for the percent sign, two hex digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string LinkMarkup(const HyperlinkData& link) {
    return "<link=\"" + EncodeForMarkup(link.url) + "\"><color=" + HyperlinkUtils::LinkColor +
           "><u>" + link.text + "</u></color></link>";
}

// The search goes on behind the inserted text, so a replacement that contains the mask itself is
// not replaced again without end. The mask must not be empty.
void ReplaceAll(std::string& text, const std::string& mask, const std::string& with) {
    for (std::size_t at = text.find(mask); at != std::string::npos;
         at = text.find(mask, at + with.size()))
        text.replace(at, mask.size(), with);
}

}  // namespace

std::string HyperlinkUtils::ProcessHyperlinks(const std::string& content,
                                              const std::vector<HyperlinkData>& hyperlinks) {
    if (content.empty()) {
        engine::Log::Warning("[HyperlinkUtils] Content is null or empty");
        return content;
    }
    std::string result = content;
    for (const HyperlinkData& link : hyperlinks) {
        // An empty mask matches at every position, so ReplaceAll would keep growing the text and
        // never finish.
        if (link.mask.empty()) {
            engine::Log::Warning("[HyperlinkUtils] Hyperlink mask is null or empty, skipping");
            continue;
        }
        if (link.url.empty()) {
            engine::Log::Warning("[HyperlinkUtils] URL is empty for mask '" + link.mask +
                                 "', skipping");
            continue;
        }
        ReplaceAll(result, link.mask, LinkMarkup(link));
        engine::Log::Info("[HyperlinkUtils] Replaced '" + link.mask +
                          "' with link to: " + link.url);
    }
    return result;
}

// Line breaks survive, blank lines included, because each line is cleaned on its own and the
// newline is put back after it.
std::string HyperlinkUtils::CleanText(const std::string& rawText) {
    std::string out;
    out.reserve(rawText.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t end = rawText.find('\n', start);
        std::string line = rawText.substr(start, end == std::string::npos ? end : end - start);
        // Removes tabs inside the line too, so "a", tab, "b" becomes "ab".
        std::erase(line, '\t');
        out += PopupWidgets::Trim(line);
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

bool HyperlinkUtils::IsWebAddress(const std::string& url) {
    const std::string_view u = url;
    auto hasScheme = [&](std::string_view scheme) {
        if (u.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(u[i])) != scheme[i]) return false;
        return true;
    };
    return hasScheme("http://") || hasScheme("https://");
}

void HyperlinkUtils::OpenURL(const std::string& url) {
    if (url.empty()) {
        engine::Log::Warning("[HyperlinkUtils] Attempted to open empty URL");
        return;
    }
    if (!IsWebAddress(url)) {
        engine::Log::Warning(
            "[HyperlinkUtils] Refused to open an address that is not http or https");
        return;
    }
    engine::Log::Info("[HyperlinkUtils] Opening URL: " + url);
    engine::OpenUrl::Open(url);
}
