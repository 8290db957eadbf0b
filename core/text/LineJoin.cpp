/*
 * Copies the text once, then closes the gaps in place, keeping the order.
 */
#include "text/LineJoin.h"

#include <algorithm>

namespace ov {

std::u16string JoinLines(std::u16string_view text)
{
    std::u16string joined(text);
    joined.erase(std::remove_if(joined.begin(), joined.end(), IsLineBreak), joined.end());
    return joined;
}

} // namespace ov
