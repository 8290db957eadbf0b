/*
 * Writes each markup tag by joining carets, tag words and the given fields, and turns a picker's
 * colour into its six-digit code. The three image builders share ImageBody, so format, mark and
 * number are laid out alike in all of them. A caret inside a field goes out as it stands and would
 * cut the tag short when it is read.
 */
#include "markup/Tags.h"

namespace ov {

namespace {

std::u16string ImageBody(const ImageFields& image)
{
    return image.format + (image.originalSize ? u"o" : u"") + image.id;
}

} // namespace

std::u16string LineBreakTag()
{
    return u"^br^";
}

std::u16string LinkTag(const std::u16string& address, const std::u16string& text)
{
    return u"^url^" + address + u"^" + text + u"^";
}

std::u16string UserLinkTag(const std::u16string& login)
{
    return u"^u:" + login + u"^";
}

std::u16string RubricLinkTag(const std::u16string& id)
{
    return u"^r" + id + u"^";
}

std::u16string FileLinkTag(const std::u16string& id)
{
    return u"^f" + id + u"^";
}

std::u16string ImageTag(const ImageFields& image)
{
    return u"^" + ImageBody(image) + u"^" + image.title + u"^";
}

std::u16string SizedImageTag(const ImageFields& image, const std::u16string& width)
{
    return u"^" + ImageBody(image) + u":" + width + u"^" + image.title + u"^";
}

std::u16string ImageLinkTag(const std::u16string& address, const ImageFields& image)
{
    // The caret that opens the image tag also ends the address: "a" with jpg 5 titled "T" gives
    // "^url^a^jpg5^T^".
    return u"^url^" + address + ImageTag(image);
}

std::u16string RunningLineTag(const RunningLineFields& line)
{
    return u"^run:" + line.kind + u":" + line.background + u":" + line.direction + u":" + line.duration
        + u":" + line.textColour + u"^" + line.text + u"^";
}

Rgb Resolve(const Colour& colour, const SchemeLookup& scheme)
{
    switch (colour.kind()) {
    case Colour::Kind::Plain: return colour.rgb();
    case Colour::Kind::Scheme: return scheme(colour.role());
    case Colour::Kind::None: return {255, 255, 255};
    case Colour::Kind::Automatic: break;
    }
    // Automatic leaves the switch to end here.
    return {0, 0, 0};
}

std::u16string HtmlColorCode(const Colour& colour, const SchemeLookup& scheme)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const Rgb rgb = Resolve(colour, scheme);
    std::u16string code;
    for (const std::uint8_t part : {rgb.red, rgb.green, rgb.blue}) {
        // The high four bits come first, so 10 is written as "0A" and each part keeps two digits.
        code += digits[part >> 4];
        code += digits[part & 0xF];
    }
    return code;
}

} // namespace ov
