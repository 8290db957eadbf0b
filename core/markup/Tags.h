#pragma once
// The page markup tags: one builder per tag, plain concatenation of fixed pieces and field
// values. Values are used verbatim: nothing is trimmed, escaped, validated or changed in case.
// Also the colour value the colour pickers hand out and its six-digit code. Pure, no Qt.

#include <cstdint>
#include <functional>
#include <string>

namespace ov {

// The fields shared by the three image tags.
struct ImageFields {
    std::u16string format;     // "gif", "jpeg", "jpg", "png" or whatever was typed
    bool originalSize = false; // adds the mark "o" after the format
    std::u16string id;         // the image's number on the site
    std::u16string title;
};

// The fields of a running line; both colours are colour codes.
struct RunningLineFields {
    std::u16string kind; // "Alternate", "Scroll", "Slide" or whatever was typed
    std::u16string background;
    std::u16string direction; // "left" or "right"
    std::u16string duration;
    std::u16string textColour;
    std::u16string text;
};

std::u16string LineBreakTag();
std::u16string LinkTag(const std::u16string& address, const std::u16string& text);
std::u16string UserLinkTag(const std::u16string& login);
std::u16string RubricLinkTag(const std::u16string& id);
std::u16string FileLinkTag(const std::u16string& id);
std::u16string ImageTag(const ImageFields& image);
std::u16string SizedImageTag(const ImageFields& image, const std::u16string& width);
std::u16string ImageLinkTag(const std::u16string& address, const ImageFields& image);
std::u16string RunningLineTag(const RunningLineFields& line);

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A colour as the pickers offer it: an RGB value, a colour of the desktop scheme (named by its
// role number and resolved to RGB only when a code is wanted), no colour, or automatic.
class Colour {
public:
    enum class Kind : std::uint8_t { Plain, Scheme, None, Automatic };

    static Colour FromRgb(Rgb rgb) { return Colour(Kind::Plain, rgb, 0); }
    static Colour FromScheme(int role) { return Colour(Kind::Scheme, {}, role); }
    static Colour NoColour() { return Colour(Kind::None, {}, 0); }
    static Colour Automatic() { return Colour(Kind::Automatic, {}, 0); }

    Kind kind() const { return kind_; }
    Rgb rgb() const { return rgb_; }
    int role() const { return role_; }
    bool operator==(const Colour&) const = default;

private:
    Colour(Kind kind, Rgb rgb, int role) : kind_(kind), rgb_(rgb), role_(role) {}

    Kind kind_;
    Rgb rgb_;
    int role_;
};

// The desktop scheme's current RGB for a role number; supplied by the caller.
using SchemeLookup = std::function<Rgb(int role)>;

// The RGB a colour stands for: no colour is white, automatic is black.
Rgb Resolve(const Colour& colour, const SchemeLookup& scheme);

// Six upper-case hex digits, red, green, blue, no prefix: pure red gives "FF0000".
std::u16string HtmlColorCode(const Colour& colour, const SchemeLookup& scheme);

} // namespace ov
