// The edition-7 work-order statement: fewer columns and joins than edition 9.
#include <gtest/gtest.h>

#include "platform/runtime/Variant.h"
#include "reports/krop19/Krop19SQL.h"

namespace {
// Stands for a range entry with both texts empty; five of the twelve values below use it.
Variant Range() { return VarArrayOf({Variant("\x04"), Variant(""), Variant("")}); }

// An in-house run of type 5101 with the form's defaults.
Variant DefaultValues() {
  // BuildKrop19SQL gets these by position, so their order and number must stay as they are.
  return VarArrayOf({Variant(), Variant("='1'"), Variant("='5101'"), Range(), Range(), Variant(""), Range(), Range(),
                     Variant("='1'"), Variant("='Y' "), Variant("= 0 "), Range()});
}

// A plain, case-sensitive search for a part of the text, so a short name also matches inside a
// longer one.
bool Has(const AnsiString& text, const char* part) { return text.find(part) != AnsiString::npos; }

// Twelve texts must be missing and four present. The loop compares with the Edition7 column alone;
// the Edition9 column is there for the reader.
TEST(Edition7SQLTest, DialectZeroHasNeitherTheTenColumnsNorTheMeasureAndProjectJoins) {
  struct {
    const char* Text;
    bool Edition7, Edition9;
  } cases[] = {
      {"TB030", false, true},
      {"TB031", false, true},
      {"TA064C", false, true},
      {"ME002C", false, true},
      {"CMSMQ002", false, true},
      {"TB027", false, true},
      {"TAC01", false, true},
      {"TBC03", false, true},
      {"TA083", false, true},
      {"CMSNO002", false, true},
      {"$$CMSME", false, true},
      {"$$CMSNO", false, true},
      {"MOCTA.TA073 AS TA073", true, true},
      {",TQ003 ", true, true},
      {"$$COPTQ", true, true},
      {"$$CMSNA", true, true},
  };
  // Both settings of DetailPrint build a different statement, so the whole table is checked twice.
  for (const bool detail : {true, false}) {
    TKrop19SQLChoices choices;
    choices.DetailPrint = detail;
    const AnsiString statement = BuildKrop19SQL(choices, 0, DefaultValues()).Statement();
    for (const auto& c : cases) EXPECT_EQ(Has(statement, c.Text), c.Edition7) << c.Text << " detail " << detail;
  }
}

TEST(Edition7SQLTest, TheJoinsEndWithTheNamesJoinAndTheConfigurationJoin) {
  for (const bool detail : {true, false}) {
    TKrop19SQLChoices choices;
    choices.DetailPrint = detail;
    const TKrop19SQLParts parts = BuildKrop19SQL(choices, 0, DefaultValues());
    // The ending is compared to the last space, so a join added after these two, or a change in
    // spacing, fails here.
    EXPECT_TRUE(parts.Extra.ends_with(
        "MG003=COPTD.TD014  LEFT JOIN $$CMSNA AS CMSNA ON MOCTA.TA071=NA002 AND NA001='1'  LEFT JOIN $$COPTQ AS "
        "COPTQ ON TQ001=MOCTA.TA006 AND TQ002=MOCTA.TA073 "))
        << parts.Extra;
    // This condition belongs to the statement without detail lines: it is expected when detail is
    // false and must be missing when it is true.
    EXPECT_EQ(Has(parts.Extra, "MOCTA.TA002=TB002 AND TA001<>TB001"), !detail);
    EXPECT_TRUE(parts.Select.ends_with("UDF56D ,MOCTA.TA073 AS TA073,MOCTA.TA074 AS TA074 ,TQ003 ")) << parts.Select;
  }
}
}  // namespace
