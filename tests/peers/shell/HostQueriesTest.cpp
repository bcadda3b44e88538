// The shell's query tables and the parameters a form's Params give a query.
#include <gtest/gtest.h>

#include "peers/shell/HostQueries.h"
#include "platform/runtime/Exceptions.h"
#include "tests/support/ExpectRaises.h"

namespace {

// The table name ignores case, but the key is compared as text, so "1" does not find "01".
// Validator and pick queries are looked up separately: CMSMQ 19 is a pick query and is not found
// as a validator.
TEST(HostQueriesTest, QueriesAreFoundByTableWithoutRegardToCaseAndByExactKey) {
  struct TCase {
    const char* Table;
    const char* Key;
    bool Validator;
    bool Found;
  } cases[] = {
      {"ADMMB", "01", true, true},   {"admmb", "01", true, true},    {"ADMMB", "1", true, false},
      {"ADMMB", "02", true, false},  {"CMSMQ", "22", true, true},    {"CMSMQ", "19", true, false},
      {"CMSMQ", "19", false, true},  {"MOCTA", "60", false, true},   {"mocta", "60", false, true},
      {"MOCTA", "01", false, false}, {"NOSUCH", "01", false, false},
  };
  for (const TCase& c : cases) {
    // A query that is not found is a null pointer, not an error; raising is left to the callers.
    const THostQuery* query = c.Validator ? FindValidatorQuery(c.Table, c.Key) : FindPickQuery(c.Table, c.Key);
    EXPECT_EQ(query != nullptr, c.Found) << c.Table << " " << c.Key << (c.Validator ? " validator" : " pick");
  }
  EXPECT_EQ(FindValidatorQuery("CMSMS", "01")->ParamCount, 2);
  EXPECT_STREQ(FindPickQuery("PURMA", "01")->Title, "供应商");
  EXPECT_STREQ(FindValidatorQuery("ADMMB", "01")->Title, "") << "a check has no window caption";
}

TEST(HostQueriesTest, ParamsGiveTheQueryItsValuesAsWideText) {
  const THostQuery& two = *FindValidatorQuery("CMSMS", "01");
  // The query takes two values, so the third is dropped. The integer 1 arrives as the wide text
  // "1", the same as the text before it.
  std::vector<Variant> values = QueryValues(two, VarArrayOf({Variant("1"), Variant(int32_t{1}), Variant("extra")}));
  ASSERT_EQ(values.size(), 2u) << "an array gives only as many values as the query takes";
  EXPECT_EQ(values[0].VarType(), varOleStr);
  EXPECT_EQ(values[0].AsWideString(), u"1");
  EXPECT_EQ(values[1].AsWideString(), u"1");

  const THostQuery& one = *FindValidatorQuery("ADMMB", "01");
  // A single parameter may come without an array around it.
  values = QueryValues(one, Variant("KROP19"));
  ASSERT_EQ(values.size(), 1u) << "a single value is the one parameter";
  EXPECT_EQ(values[0].AsWideString(), u"KROP19");

  // A query without parameters accepts anything and gives no values, so a form may leave its
  // Params filled.
  const THostQuery& none = *FindPickQuery("CMSMB", "01");
  EXPECT_TRUE(QueryValues(none, Variant()).empty());
  EXPECT_TRUE(QueryValues(none, Variant("ignored")).empty());

  // Too few values raise before the query can run, and the message names the table, the key and
  // the number needed.
  ExpectRaises<EOleError>([&] { QueryValues(two, VarArrayOf({Variant("1")})); }, "Query CMSMS 01 needs 2 parameters");
  // Neither an empty Variant nor a Null counts as the single value; both are treated as a missing
  // parameter.
  ExpectRaises<EOleError>([&] { QueryValues(one, Variant()); }, "Query ADMMB 01 needs 1 parameters");
  ExpectRaises<EOleError>([&] { QueryValues(one, Variant::Null()); }, "Query ADMMB 01 needs 1 parameters");
}

}  // namespace
