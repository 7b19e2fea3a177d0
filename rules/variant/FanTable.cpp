/*
 * Builds the fan rows' values and names at compile time and answers value look-ups by row, with a
 * range check that direct readers of the table go without.
 */
#include "rules/variant/FanTable.h"

namespace
{

constexpr std::array<char, FAN_NAME_BYTES> Name(const char* pszText)
{
    std::array<char, FAN_NAME_BYTES> name{};
    // Stops at 15 bytes, so the zero fill always leaves a terminator; a longer name is cut.
    for (int i = 0; i < FAN_NAME_BYTES - 1 && pszText[i] != '\0'; ++i)
        name[static_cast<std::size_t>(i)] = pszText[i];
    return name;
}

} // namespace

// Position is the row number: FAN_ROW_PHOENIX_SEVEN_PAIRS, 21, reads 4.
constinit const FanTable FAN_TABLE = {
    {1, 2, 3, 1, 2, 2, 3, 1, 1, 1, 1, 5, 5, 1, 1, 1, 1, 1, 2, 2, 1, 4, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0},
    {Name("屁胡"),   Name("七对"),   Name("龙七对"), Name("碰碰胡"), Name("清一色"), Name("带幺九"),
     Name("将对"),   Name("带根"),   Name("杠上花"), Name("杠上炮"), Name("抢杠"),   Name("天胡"),
     Name("地胡"),   Name("杠"),     Name("卡"),     Name("边"),     Name("吊"),     Name("明归"),
     Name("暗归"),   Name("手把一"), Name("天叫"),   Name("凤七对"), Name("唱歌"),   Name("跳舞"),
     Name("未定义"), Name("缺门"),   Name("未定义"), Name("未定义"), Name("未定义"), Name("未定义"),
     Name(""),       Name("")},
};

i32 FanValue(int nRow)
{
    return nRow >= 0 && nRow < FAN_ROWS ? FAN_TABLE.aValues[static_cast<std::size_t>(nRow)] : 0;
}
