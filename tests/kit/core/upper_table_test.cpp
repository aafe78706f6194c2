// The simple upper-case table that orders names: one code unit to one, never to two.
#include <gtest/gtest.h>

#include "platform/files/upper_table.h"

namespace {

// One expected pair: a UTF-16 code unit and the unit the table must give for it.
struct UpperCase {
    char16_t unit;
    char16_t upper;
};

TEST(UpperTable, MapsEachUnitByTheSimpleMapping) {
    // Rows cover ASCII, units whose capital lies outside Latin-1 (U+00FF to U+0178, U+00B5 to
    // Greek capital mu), units whose full upper case is two letters (U+00DF, U+FB00) staying as
    // they are, and surrogate halves, 0xFFFF and 0 left unchanged.
    const UpperCase cases[] = {
        {u'a', u'A'},           {u'z', u'Z'},           {u'A', u'A'},           {u'_', u'_'},
        {u'\u00e0', u'\u00c0'}, {u'\u00fe', u'\u00de'}, {u'\u00f7', u'\u00f7'}, {u'\u00df', u'\u00df'},
        {u'\u00ff', u'\u0178'}, {u'\u00b5', u'\u039c'}, {u'\u0101', u'\u0100'}, {u'\u0100', u'\u0100'},
        {u'\u017f', u'S'},      {u'\u0131', u'I'},      {u'\u01c6', u'\u01c4'}, {u'\u01c5', u'\u01c4'},
        {u'\u03c2', u'\u03a3'}, {u'\u03c9', u'\u03a9'}, {u'\u0434', u'\u0414'}, {u'\u0450', u'\u0400'},
        {u'\u0561', u'\u0531'}, {u'\u1e01', u'\u1e00'}, {u'\u24d0', u'\u24b6'}, {u'\uff41', u'\uff21'},
        {u'\uff5a', u'\uff3a'}, {u'\uff71', u'\uff71'}, {u'\u3042', u'\u3042'}, {u'\ufb00', u'\ufb00'},
        {0xD83D, 0xD83D},       {0xDE00, 0xDE00},       {0xFFFF, 0xFFFF},       {0, 0},
    };
    for (const UpperCase& c : cases) {
        // Both sides are cast to int so a failure prints numbers, with the input unit shown in
        // hex.
        EXPECT_EQ(static_cast<int>(kit::SimpleUpperCase(c.unit)), static_cast<int>(c.upper))
            << std::hex << static_cast<int>(c.unit);
    }
}

}  // namespace
