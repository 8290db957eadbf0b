#pragma once
// The fixed addresses of the program: the community's start page for the browser and the maker's
// sites and e-mail for the Help menu and the About box.

#include <QString>

namespace Addresses {
inline QString StartPage() { return QStringLiteral("http://orvanta.mobi/"); }
inline QString MakerSite() { return QStringLiteral("http://orvanta.mobi/kestrin/"); }
inline QString SecondSite() { return QStringLiteral("http://orvanta.mobi/scribora/"); }
inline QString MakerEmail() { return QStringLiteral("kestrin@orvanta.mobi"); }
} // namespace Addresses
