#pragma once
// The fixed addresses of the program: the community's start page for the browser and the maker's
// sites and e-mail for the Help menu and the About box.

#include <string_view>

namespace Addresses {
inline constexpr std::u16string_view StartPage = u"http://orvanta.mobi/";
inline constexpr std::u16string_view MakerSite = u"http://orvanta.mobi/kestrin/";
inline constexpr std::u16string_view SecondSite = u"http://orvanta.mobi/scribora/";
inline constexpr std::u16string_view MakerEmail = u"kestrin@orvanta.mobi";
} // namespace Addresses
