/*
 * Checks the packet format by a round trip: fields and rows go in through MakeDataPacket or
 * PacketOf and come back through the Packet readers. Values of another shape must be told apart by
 * IsDataPacket and make PacketFields throw.
 */
#include <gtest/gtest.h>

#include "peers/appserver/DataPacket.h"
#include "peers/appserver/DataProviders.h"
#include "platform/runtime/Exceptions.h"

TEST(DataPacketTest, FieldsAndRowsReadBack) {
  Variant packet = MakeDataPacket({{u"TA001", pfString, 4, 0, 0}, {u"TA015", pfFloat, 0, 16, 3}},
                                  {VarArrayOf({Variant(u"5101"), Variant(100.5)})});
  ASSERT_TRUE(IsDataPacket(packet));
  std::vector<TPacketField> fields = PacketFields(packet);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].Name, u"TA001");
  EXPECT_EQ(fields[0].Size, 4);
  EXPECT_EQ(fields[1].Kind, pfFloat);
  EXPECT_EQ(fields[1].Precision, 16);
  EXPECT_EQ(fields[1].Scale, 3);
  EXPECT_EQ(PacketRowCount(packet), 1);
  EXPECT_EQ(PacketRow(packet, 0)[1].AsDouble(), 100.5);

  Variant empty = MakeDataPacket({}, {});
  EXPECT_TRUE(IsDataPacket(empty));
  EXPECT_EQ(PacketRowCount(empty), 0);
  EXPECT_TRUE(PacketFields(empty).empty());
}

TEST(DataPacketTest, OtherValuesAreNoPackets) {
  // An array of three elements is not enough: one sample holds plain numbers, and another has
  // arrays in the last two places but starts with 2.
  for (const Variant& value : {Variant(), Variant(u"text"), VarArrayOf({Variant(1), Variant(2), Variant(3)}),
                               VarArrayOf({Variant(2), VarArrayOf({}), VarArrayOf({})})}) {
    EXPECT_FALSE(IsDataPacket(value));
    EXPECT_THROW(PacketFields(value), EVariantError);
  }
}

TEST(DataPacketTest, ProviderNamesAreUpperCaseAndUnique) {
  TRowSet rows;
  rows.Columns = {{"ta059", pfString, 20, 0, 0}, {"TA059", pfString, 20, 0, 0}, {"TA059_1", pfString, 20, 0, 0}};
  rows.Rows.push_back(VarArrayOf({Variant(u"a"), Variant(u"b"), Variant(u"c")}));
  std::vector<TPacketField> fields = PacketFields(PacketOf(rows));
  EXPECT_EQ(fields[0].Name, u"TA059");
  EXPECT_EQ(fields[1].Name, u"TA059_1");
  // The second column clashes with the first and becomes TA059_1. The third already bears that
  // name, so it gets a further suffix.
  EXPECT_EQ(fields[2].Name, u"TA059_1_1");
}
