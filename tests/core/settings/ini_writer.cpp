// Writes the keys <prefix>0 to <prefix><count - 1> to the INI file at <path>, one at a time, as
// another copy of the program would write its settings. Exits with 1 when a write fails.

#include "settings/IniFile.h"

#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    ov::IniFile ini(argv[1]);
    const std::string prefix = argv[2];
    const int count = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        if (!ini.WriteInteger("Keys", prefix + std::to_string(i), i))
            return 1;
    }
    return 0;
}
