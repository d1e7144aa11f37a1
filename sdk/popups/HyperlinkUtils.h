#pragma once

#include <string>
#include <vector>

// A placeholder of a backend text and the link that replaces it.
struct HyperlinkData {
    std::string mask;  // "{{privacy}}"
    std::string text;  // shown
    std::string url;

    HyperlinkData() = default;
    HyperlinkData(std::string mask_, std::string text_, std::string url_)
        : mask(std::move(mask_)), text(std::move(text_)), url(std::move(url_)) {}
};

// Rich-text links in the popups' backend texts. Its lines go to the engine
// log directly (they carry no SDK tag).
class HyperlinkUtils {
public:
    static constexpr const char* PrivacyMask = "{{privacy}}";
    static constexpr const char* TermsMask = "{{terms}}";
    static constexpr const char* DataRequestMask = "{{datarequest}}";
    static constexpr const char* LinkColor = "#4A9EFF";

    // Replaces every occurrence of each mask, in list order, by a coloured,
    // underlined link whose id is the address. Entries without a mask or an
    // address are skipped (their placeholder stays). The address's quote,
    // angle brackets and blanks are percent-encoded in the markup, so an
    // address can neither end the link element nor add markup.
    static std::string ProcessHyperlinks(const std::string& content,
                                         const std::vector<HyperlinkData>& hyperlinks);
    // Drops tabs and trims every line; lines stay joined by line feeds.
    static std::string CleanText(const std::string& rawText);
    // Opens http and https addresses in the system browser; refuses (and logs)
    // anything else, since link ids come from backend texts.
    static void OpenURL(const std::string& url);
    // True for an address OpenURL opens.
    static bool IsWebAddress(const std::string& url);
};
