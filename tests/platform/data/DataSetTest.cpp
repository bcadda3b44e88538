// Data sets, fields and parameters without a server: client data sets opened
// on data packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/DataSource.h"
#include "platform/data/ObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "platform/data/WwClientDataSet.h"
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/FormResourceWriter.h"
#include "tests/support/ExpectRaises.h"

namespace {

// One column of a test packet: name, field type and size, where the size is 0 for types without
// one.
struct TColumn {
  const char16_t* Name;
  TFieldType Kind;
  int Size;
};

// Builds a data packet as nested arrays: the number 1, the column definitions, then the rows. A
// definition is name, type, size and two zeros; a row lists its values in column order.
Variant Packet(const std::vector<TColumn>& columns, const std::vector<std::vector<Variant>>& rows) {
  std::vector<Variant> definitions, rowList;
  for (const TColumn& column : columns)
    definitions.push_back(
        VarArrayOf({Variant(column.Name), Variant(static_cast<int32_t>(column.Kind)),
                    Variant(static_cast<int32_t>(column.Size)), Variant(int32_t{0}), Variant(int32_t{0})}));
  for (const std::vector<Variant>& row : rows) rowList.push_back(VarArrayOf(row));
  auto list = [](const std::vector<Variant>& items) {
    // Bounds are inclusive, so n items need 0 to n - 1. No items give a high bound of -1, an empty
    // array, which is how packets without rows are made.
    Variant array = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
    for (size_t i = 0; i < items.size(); ++i) array[static_cast<int>(i)] = items[i];
    return array;
  };
  return VarArrayOf({Variant(int32_t{1}), list(definitions), list(rowList)});
}

Variant Bytes(const std::string& bytes) {
  Variant array = Variant::CreateArray({{0, static_cast<int>(bytes.size()) - 1}}, varByte);
  // The cast to an unsigned byte keeps values above 127 positive: \xff travels as 255.
  for (size_t i = 0; i < bytes.size(); ++i) array[static_cast<int>(i)] = Variant(static_cast<uint8_t>(bytes[i]));
  return array;
}

AnsiString Gb(const char16_t* text) { return WideToAnsi(text, 936); }

// A root owning the data sets, as a form does.
struct TRoot {
  TRoot() : Root(New<TComponent>(nullptr)) {}
  ~TRoot() { Root->Free(); }
  // Without a packet the data set stays closed, for tests that set it up before opening. The root
  // owns it, so callers need not free it.
  TClientDataSet* DataSet(const Variant& packet = Variant()) {
    auto* dataSet = New<TClientDataSet>(Root);
    if (!packet.IsEmpty()) dataSet->SetData(packet);
    return dataSet;
  }
  TComponent* Root;
};

// Order rows: type, number, quantity.
Variant Orders() {
  // Numbered 1 to 4 as they stand here. The tests rely on the unsorted order, on "A" and "a"
  // differing in case alone, and on the Null quantity in record 3.
  return Packet({{u"TA001", ftWideString, 4}, {u"TA002", ftWideString, 11}, {u"TA015", ftFloat, 0}},
                {{Variant(u"5102"), Variant(u"B"), Variant(3.0)},
                 {Variant(u"5101"), Variant(u"C"), Variant(1.0)},
                 {Variant(u"5101"), Variant(u"A"), Variant::Null()},
                 {Variant(u"5102"), Variant(u"a"), Variant(10.0)}});
}

// Lists the records in their current order. This moves the cursor and leaves it at the end, so
// callers must position it again before they go on.
AnsiString Keys(TDataSet* dataSet) {
  AnsiString keys;
  for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    keys += dataSet->FieldByName("TA001")->AsString() + dataSet->FieldByName("TA002")->AsString() + " ";
  return keys;
}

// Marks which way a text went: "[" for display, "<" for editing, and "set:" for a text coming in.
class TFieldTextProbe {
 public:
  void GetText(TField*, AnsiString& text, bool displayText) { text = (displayText ? "[" : "<") + text + ">"; }
  void SetText(TField* field, const AnsiString& text) { field->SetAsString("set:" + text); }
};

}  // namespace

TEST(DataSetFields, PacketKindsGiveTheirFieldClassesAndConvert) {
  // Wide values are narrowed with the active code page, which must be 936 for the texts to equal
  // what Gb gives.
  SetACP(936);
  TRoot root;
  TClientDataSet* data =
      root.DataSet(Packet({{u"TA001", ftWideString, 4},
                           {u"TA015", ftFloat, 0},
                           {u"LINES", ftInteger, 0},
                           {u"BIG", ftLargeint, 0},
                           {u"DONE", ftBoolean, 0},
                           {u"NOTE", ftMemo, 0},
                           {u"PIC", ftBlob, 0}},
                          {{Variant(u"工单"), Variant(2.5), Variant(int32_t{30}), Variant(int64_t{12345678901}),
                            Variant(true), Variant(u"备注"), Bytes(std::string("\x01\x00\xff", 3))},
                           {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                            Variant::Null(), Variant::Null()}}));
  ASSERT_EQ(data->FieldCount(), 7);
  const char* classes[] = {"TWideStringField", "TFloatField", "TIntegerField", "TLargeintField",
                           "TBooleanField",    "TMemoField",  "TBlobField"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(data->Fields()->Fields(i)->ClassName(), classes[i]);

  EXPECT_EQ(data->FieldByName("ta001")->AsString(), Gb(u"工单"));
  EXPECT_EQ(data->FieldByName("TA001")->Size, 4);
  EXPECT_EQ(data->FieldByName("TA015")->AsString(), "2.5");
  // Halves round away from zero here: 2.5 gives 3, where rounding to even would give 2.
  EXPECT_EQ(data->FieldByName("TA015")->AsInteger(), 3);
  EXPECT_EQ(data->FieldByName("LINES")->AsFloat(), 30.0);
  EXPECT_EQ(data->FieldByName("BIG")->AsString(), "12345678901");
  EXPECT_EQ(data->FieldByName("DONE")->AsString(), "True");
  EXPECT_EQ(data->FieldByName("NOTE")->AsString(), Gb(u"备注"));
  // The explicit length of 3 matters on both sides, since the middle byte is zero and would end a
  // plain C string.
  EXPECT_EQ(data->FieldByName("PIC")->AsString(), std::string("\x01\x00\xff", 3));
  // A text column does try to convert and fails on this value, while a Boolean column has no
  // integer form at all, hence the different exceptions.
  EXPECT_THROW(data->FieldByName("TA001")->AsInteger(), EConvertError);
  EXPECT_THROW(data->FieldByName("DONE")->AsInteger(), EDatabaseError);
  EXPECT_THROW(data->FieldByName("TA099"), EDatabaseError);
  // FindField answers null for an unknown name, where FieldByName raises.
  EXPECT_EQ(data->FindField("TA099"), nullptr);

  // The second row is Null throughout. Reading it does not raise but gives the zero value of the
  // type asked for.
  data->Next();
  for (int i = 0; i < 7; ++i) {
    TField* field = data->Fields()->Fields(i);
    EXPECT_TRUE(field->IsNull()) << field->FieldName();
    EXPECT_EQ(field->AsString(), "") << field->FieldName();
  }
  EXPECT_EQ(data->FieldByName("TA015")->AsFloat(), 0.0);
  EXPECT_EQ(data->FieldByName("LINES")->AsInteger(), 0);
  EXPECT_FALSE(data->FieldByName("DONE")->AsBoolean());
  EXPECT_EQ(data->FieldByName("TA001")->AsDateTime(), 0.0);
}

TEST(DataSetFields, TextsGoThroughTheirHandlersAndLabelsDefaultToTheName) {
  TRoot root;
  TClientDataSet* data = root.DataSet(Orders());
  TField* field = data->FieldByName("TA002");
  TFieldTextProbe probe;
  EXPECT_EQ(field->DisplayLabel(), "TA002");
  field->SetDisplayLabel("Number");
  EXPECT_EQ(field->DisplayLabel(), "Number");

  field->OnGetText = TFieldGetTextEvent::Bind<&TFieldTextProbe::GetText>(&probe);
  field->OnSetText = TFieldSetTextEvent::Bind<&TFieldTextProbe::SetText>(&probe);
  // Text asks the handler for the editing form and DisplayText for the display form.
  EXPECT_EQ(field->Text(), "<B>");
  EXPECT_EQ(field->DisplayText(), "[B>");
  data->Edit();
  // The handler stores the value with SetAsString, which needs the data set in an editing state,
  // hence the Edit before.
  field->SetText("Z");
  data->Post();
  // AsString goes past OnGetText; otherwise the value would come back in brackets.
  EXPECT_EQ(field->AsString(), "set:Z");
}

TEST(DataSetCursor, BofEofAndRecNoFollowTheClassLibrary) {
  TRoot root;
  TClientDataSet* empty = root.DataSet(Packet({{u"TA001", ftWideString, 4}}, {}));
  // Without records both ends are true at once, the record number is 0, and fields read as Null.
  EXPECT_TRUE(empty->Bof() && empty->Eof());
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_EQ(empty->RecNo(), 0);
  empty->Next();
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->FieldByName("TA001")->IsNull());

  TClientDataSet* data = root.DataSet(Orders());
  EXPECT_TRUE(data->Bof());
  EXPECT_FALSE(data->Eof());
  EXPECT_EQ(data->RecNo(), 1);
  data->Next();
  data->Next();
  data->Next();
  // Standing on the last record is not yet the end. Eof turns true when a further Next finds
  // nothing, as the next step shows.
  EXPECT_FALSE(data->Eof());
  EXPECT_EQ(data->RecNo(), 4);
  data->Next();
  EXPECT_TRUE(data->Eof());
  EXPECT_EQ(data->RecNo(), 4);  // stays on the last record
  // Prior clears Eof and moves from record 4, where the cursor had stayed, to record 3.
  data->Prior();
  EXPECT_FALSE(data->Eof());
  EXPECT_EQ(data->RecNo(), 3);
  data->First();
  data->Prior();
  EXPECT_TRUE(data->Bof());
  EXPECT_EQ(data->RecNo(), 1);
  // Last sets Eof at once, unlike reaching the same record with Next.
  data->Last();
  EXPECT_TRUE(data->Eof());
  data->SetRecNo(2);
  EXPECT_EQ(data->FieldByName("TA002")->AsString(), "C");
  // Record numbers run from 1 to the record count, here 4; one beyond raises.
  EXPECT_THROW(data->SetRecNo(5), EDatabaseError);
  EXPECT_EQ(Keys(data), "5102B 5101C 5101A 5102a ");
}

TEST(DataSetCursor, AClosedDataSetRefusesAndOneWithoutSourceCannotOpen) {
  TRoot root;
  TClientDataSet* data = root.DataSet();
  data->SetName("cdsOrders");
  // The message starts with the component's name, so the test names the data set first.
  ExpectRaises<EDatabaseError>([&] { data->Open(); }, "cdsOrders: Missing data provider or data packet");
  EXPECT_FALSE(data->Active());
  EXPECT_THROW(data->First(), EDatabaseError);
  EXPECT_THROW(data->RecordCount(), EDatabaseError);
  // Asking a closed data set for its packet gives Null and does not raise, unlike moving or
  // counting.
  EXPECT_TRUE(data->Data().IsNull());

  data->SetData(Orders());
  data->Close();
  EXPECT_EQ(data->FieldCount(), 0);            // the fields it made went with the records
  EXPECT_THROW(data->Open(), EDatabaseError);  // a packet is read once

  // Three malformed packets: no array at all, a first element of 2 instead of 1, and a column
  // definition that is a bare text with no row list.
  const Variant notPackets[] = {Variant(u"text"), VarArrayOf({Variant(int32_t{2}), Variant(), Variant()}),
                                VarArrayOf({Variant(int32_t{1}), VarArrayOf({Variant(u"TA001")}), Variant()})};
  for (const Variant& bad : notPackets) {
    EXPECT_THROW(data->SetData(bad), EDatabaseError);
    EXPECT_FALSE(data->Active());
  }
}

TEST(DataSetEditing, EditsStayLocalAndTravelInTheDataPacket) {
  TRoot root;
  TClientDataSet* data = root.DataSet(Orders());
  // These field pointers stay valid through the whole test and read whichever record is current.
  TField* number = data->FieldByName("TA002");
  TField* quantity = data->FieldByName("TA015");
  EXPECT_THROW(number->SetAsString("X"), EDatabaseError);  // browsing

  data->Edit();
  number->SetAsString("X");
  EXPECT_EQ(number->AsString(), "X");
  data->Cancel();
  EXPECT_EQ(number->AsString(), "B");

  data->Edit();
  quantity->SetAsString("7.25");
  data->Next();  // moving posts
  // Returns to record 1, so the quantity read next is the one that the move stored.
  data->Prior();
  EXPECT_EQ(quantity->AsFloat(), 7.25);

  data->SetRecNo(2);
  // A new record has no number until it is posted. Then it takes the place it was inserted at, so
  // it becomes 2 and C moves to 3.
  data->Insert();  // before C
  EXPECT_EQ(data->RecNo(), 0);
  EXPECT_TRUE(number->IsNull());
  number->SetAsString(WideToAnsi(u"新"));
  data->Post();
  EXPECT_EQ(data->RecNo(), 2);
  data->Append();
  number->SetAsString("Z");
  quantity->SetAsInteger(4);
  data->Post();
  // Four records plus the inserted one make five, so the appended one is the sixth.
  EXPECT_EQ(data->RecNo(), 6);

  data->SetRecNo(1);
  data->Delete();
  // After a deletion the cursor is on the record that followed, here the inserted one.
  EXPECT_EQ(number->AsString(), WideToAnsi(u"新"));
  data->Last();
  data->Delete();  // the last one: the cursor stays at the end
  EXPECT_TRUE(data->Eof());
  EXPECT_EQ(number->AsString(), "a");
  // Four at the start, two added and two deleted.
  EXPECT_EQ(data->RecordCount(), 4);

  data->Edit();
  number->SetAsString("unposted");
  Variant packet = data->Data();                    // without the change not posted
  // The indexes pick the rows, then the first row, then its second column.
  EXPECT_EQ(packet[2][0][1].VarType(), varOleStr);  // a text set here travels wide
  TClientDataSet* copy = root.DataSet(packet);
  // The inserted record was given no TA001, so its key consists of the number alone.
  EXPECT_EQ(Keys(copy), WideToAnsi(u"新") + " 5101C 5101A 5102a ");
  copy->First();
  EXPECT_TRUE(copy->FieldByName("TA015")->IsNull());
  copy->Next();
  EXPECT_EQ(copy->FieldByName("TA015")->AsFloat(), 1.0);

  TClientDataSet* empty = root.DataSet(Packet({{u"TA001", ftWideString, 4}}, {}));
  EXPECT_THROW(empty->Delete(), EDatabaseError);
  // With no record to edit, Edit begins a new one, so Post adds it.
  empty->Edit();  // inserts
  EXPECT_EQ(empty->State(), dsInsert);
  empty->FieldByName("TA001")->SetAsString("5101");
  empty->Post();
  EXPECT_EQ(empty->RecordCount(), 1);
}

TEST(DataSetIndex, IndexFieldNamesOrderTheRecordsAndFindKeySeeksThem) {
  TRoot root;
  TClientDataSet* data = root.DataSet(Orders());
  data->SetIndexFieldNames("TA001;TA002");
  EXPECT_EQ(Keys(data), "5101A 5101C 5102B 5102a ");  // bytes: "B" before "a"
  data->SetIndexFieldNames("TA015");
  EXPECT_EQ(Keys(data), "5101A 5101C 5102B 5102a ");  // Null first, then 1, 3, 10
  // A failed change of index keeps the one in force, as the next check shows.
  EXPECT_THROW(data->SetIndexFieldNames("TA099"), EDatabaseError);
  EXPECT_EQ(data->IndexFieldNames(), "TA015");

  data->SetIndexFieldNames("TA001;TA002");
  // FindKey takes values in the order of the index fields and makes the match current. Narrow
  // texts match the wide columns.
  ASSERT_TRUE(data->FindKey({Variant("5102"), Variant("B")}));
  data->Edit();
  data->FieldByName("TA001")->SetAsString("5100");
  // The key changes from 5102B to 5100B, which sorts before the rest, so the record moves from
  // third place to first.
  data->Post();  // goes to its place and stays current
  EXPECT_EQ(data->RecNo(), 1);
  data->Append();
  data->FieldByName("TA001")->SetAsString("5101");
  data->FieldByName("TA002")->SetAsString("B");
  data->Post();
  // 5101B sorts after 5100B and 5101A, so the appended record lands in third place and not at the
  // end.
  EXPECT_EQ(data->RecNo(), 3);
  EXPECT_EQ(Keys(data), "5100B 5101A 5101B 5101C 5102a ");
  // Fewer values than index fields are allowed. The first record of the 5101 group is then found,
  // which is A.
  EXPECT_TRUE(data->FindKey({Variant(u"5101")}));
  EXPECT_EQ(data->FieldByName("TA002")->AsString(), "A");
  EXPECT_FALSE(data->FindKey({Variant("5103")}));

  // Clearing the index brings back the original positions: the edited record is first again and
  // the appended one last.
  data->SetIndexFieldNames("");
  EXPECT_EQ(Keys(data), "5100B 5101C 5101A 5102a 5101B ");  // the order they came in
  // FindKey needs an index to know which fields the values belong to.
  EXPECT_THROW(data->FindKey({Variant("5101")}), EDatabaseError);

  TClientDataSet* later = root.DataSet();
  // A closed data set accepts an unknown index field, as it has no columns to check against. The
  // error comes when the packet is loaded, and the data set stays closed.
  later->SetIndexFieldNames("TA099");
  EXPECT_THROW(later->SetData(Orders()), EDatabaseError);
  EXPECT_FALSE(later->Active());
}

TEST(DataSetLocate, LocateFindsTheFirstMatchOrLeavesTheCursor) {
  struct TCase {
    const char* Fields;
    Variant Values;
    TLocateOptions Options;
    int RecNo;  // 0: not found
  };
  // The search starts from the first record, not the cursor: the partial key "51" finds record 1
  // although the cursor is on 2. The text "3" is compared as a number with the float column, and
  // Null matches the Null quantity. Ignoring case, "A" fits records 3 and 4, so the first one
  // wins.
  const TCase cases[] = {
      {"TA002", Variant("C"), {}, 2},
      {"ta001;TA002", VarArrayOf({Variant("5102"), Variant("a")}), {}, 4},
      {"TA002", Variant("A"), {}, 3},
      {"TA002", Variant("A"), {loCaseInsensitive}, 3},
      {"TA001;TA002", VarArrayOf({Variant("5102"), Variant("A")}), {loCaseInsensitive}, 4},
      {"TA001", Variant("51"), {loPartialKey}, 1},
      {"TA001", Variant("51"), {}, 0},
      {"TA015", Variant(int32_t{10}), {}, 4},
      {"TA015", Variant("3"), {}, 1},
      {"TA015", Variant::Null(), {}, 3},
      {"TA002", Variant("Q"), {}, 0},
  };
  TRoot root;
  TClientDataSet* data = root.DataSet(Orders());
  for (const TCase& c : cases) {
    // Starting from record 2 shows that a miss leaves the cursor where it was.
    data->SetRecNo(2);
    EXPECT_EQ(data->Locate(c.Fields, c.Values, c.Options), c.RecNo != 0) << c.Fields;
    EXPECT_EQ(data->RecNo(), c.RecNo != 0 ? c.RecNo : 2) << c.Fields;
  }
  EXPECT_THROW(data->Locate("TA099", Variant("x"), {}), EDatabaseError);
  // Two field names need an array of two values; a single value raises.
  EXPECT_THROW(data->Locate("TA001;TA002", Variant("5101"), {}), EDatabaseError);
}

TEST(DataSetFields, PersistentFieldsBindByNameAndOutliveTheirDataSet) {
  TRoot root;
  TClientDataSet* data = root.DataSet();
  // Created by hand and attached before opening. Such a field belongs to the root, so closing or
  // freeing the data set does not free it.
  auto* number = New<TStringField>(root.Root);
  number->SetFieldName("ta002");
  number->SetDataSet(data);
  data->SetData(Orders());
  // With a persistent field present, opening makes no fields for the other columns, so TA001
  // cannot be found.
  EXPECT_EQ(data->FieldCount(), 1);  // only the persistent one
  EXPECT_EQ(data->FindField("TA001"), nullptr);
  EXPECT_EQ(number->AsString(), "B");
  EXPECT_EQ(number->Index(), 0);
  // A field cannot be detached while its data set is open.
  EXPECT_THROW(number->SetDataSet(nullptr), EDatabaseError);
  data->Close();
  EXPECT_EQ(data->FieldByName("TA002"), number);  // persistent fields stay
  EXPECT_THROW(number->AsString(), EDatabaseError);

  // Binding is checked on opening: the column must exist and its type must suit the field's class.
  // Either failure leaves the data set closed.
  number->SetFieldName("TA099");
  EXPECT_THROW(data->SetData(Orders()), EDatabaseError);
  number->SetFieldName("TA015");
  EXPECT_THROW(data->SetData(Orders()), EDatabaseError);  // a text field for a float column
  EXPECT_FALSE(data->Active());

  data->Free();
  // Freeing the data set clears the field's pointer to it, so the field can be used or freed
  // afterwards.
  EXPECT_EQ(number->DataSet(), nullptr);
  TClientDataSet* other = root.DataSet();
  auto* quantity = New<TFloatField>(root.Root);
  quantity->SetFieldName("TA015");
  quantity->SetDataSet(other);
  quantity->Free();
  // The other direction: a freed field takes itself off the data set's list.
  EXPECT_EQ(other->FieldCount(), 0);
}

TEST(DataSetParams, ParametersTravelAsNamedValues) {
  TParams params;
  // No parameters give an empty Variant, not an array without elements.
  EXPECT_TRUE(params.ToVariant().IsEmpty());
  params.CreateParam(ftString, "KIND", ptInput)->SetAsString("5101");
  // A parameter of unknown type takes its type from the first value set, here ftFloat.
  params.CreateParam(ftUnknown, "QTY", ptInput)->SetAsFloat(2.5);
  // No value is set, so it reads as 0 but travels as Null.
  params.CreateParam(ftInteger, "EMPTY", ptInput);
  EXPECT_EQ(params.ParamByName("qty")->DataType, ftFloat);
  EXPECT_EQ(params.ParamByName("EMPTY")->AsInteger(), 0);
  EXPECT_THROW(params.ParamByName("NONE"), EDatabaseError);

  Variant travel = params.ToVariant();
  // The high bound is inclusive, so 2 means three parameters. Each travels as name, value, type
  // and direction.
  ASSERT_EQ(travel.HighBound(), 2);
  EXPECT_EQ(travel[0][0].AsString(), "KIND");
  EXPECT_EQ(travel[0][1].AsString(), "5101");
  EXPECT_EQ(travel[0][2].AsInteger(), ftString);
  EXPECT_EQ(travel[0][3].AsInteger(), ptInput);
  EXPECT_EQ(travel[1][1].AsDouble(), 2.5);
  EXPECT_TRUE(travel[2][1].IsNull());
}

TEST(DataSetResources, DataComponentsReadFromAndWriteToFormResources) {
  TRoot root;
  // References such as RemoteServer = MainMidas are given by name and become pointers to
  // components of the same root.
  ReadComponentResource(*root.Root,
                        "object frmData: TComponent\n"
                        "  object ObjBroker: TSimpleObjectBroker\n"
                        "  end\n"
                        "  object MainMidas: TSocketConnection\n"
                        "    Address = '10.0.0.5'\n"
                        "    Port = 300\n"
                        "    ServerName = 'Karvesto.Class1'\n"
                        "    SupportCallbacks = False\n"
                        "    ObjectBroker = ObjBroker\n"
                        "  end\n"
                        "  object ClientDataSet1: TwwClientDataSet\n"
                        "    ProviderName = 'pvdConSave'\n"
                        "    IndexFieldNames = 'NCONDITION;CREATOR;PROGRAMME'\n"
                        "    RemoteServer = MainMidas\n"
                        "    Params = <\n"
                        "      item\n"
                        "        DataType = ftString\n"
                        "        Name = 'USER'\n"
                        "        ParamType = ptInput\n"
                        "      end>\n"
                        "    object ClientDataSet1NCONDITION: TStringField\n"
                        "      DisplayLabel = 'Scheme'\n"
                        "      FieldName = 'NCONDITION'\n"
                        "      Size = 20\n"
                        "    end\n"
                        "  end\n"
                        "  object dsSchemes: TDataSource\n"
                        "    DataSet = ClientDataSet1\n"
                        "  end\n"
                        "end\n",
                        "Data.form");
  auto* connection = As<TSocketConnection>(root.Root->FindComponent("MainMidas"));
  auto* data = As<TwwClientDataSet>(root.Root->FindComponent("ClientDataSet1"));
  // The field stands inside the data set in the text, yet it is looked up in the root, while the
  // nesting attaches it to the data set.
  auto* field = As<TStringField>(root.Root->FindComponent("ClientDataSet1NCONDITION"));
  auto* source = As<TDataSource>(root.Root->FindComponent("dsSchemes"));
  ASSERT_TRUE(connection && data && field && source);
  EXPECT_EQ(connection->Address, "10.0.0.5");
  EXPECT_EQ(connection->Port, 300);
  EXPECT_EQ(connection->ServerName, "Karvesto.Class1");
  EXPECT_FALSE(connection->SupportCallbacks);
  EXPECT_EQ(connection->ObjectBroker(), root.Root->FindComponent("ObjBroker"));
  EXPECT_EQ(data->RemoteServer(), connection);
  EXPECT_EQ(data->ProviderName, "pvdConSave");
  // Accepted although two of these names have no field here, because the data set is still closed.
  EXPECT_EQ(data->IndexFieldNames(), "NCONDITION;CREATOR;PROGRAMME");
  ASSERT_EQ(data->Params()->Count(), 1);
  EXPECT_EQ(data->Params()->Items(0)->DataType, ftString);
  EXPECT_EQ(field->DataSet(), data);
  EXPECT_EQ(field->DisplayLabel(), "Scheme");
  EXPECT_EQ(field->Size, 20);
  EXPECT_EQ(source->DataSet(), data);

  // Writing and reading again checks the round trip. The second root gets its own components, and
  // the links must point to those, not to the first root's.
  AnsiString written = WriteComponentResource(*root.Root);
  TRoot again;
  ReadComponentResource(*again.Root, written, "Written.form");
  auto* readField = As<TStringField>(again.Root->FindComponent("ClientDataSet1NCONDITION"));
  ASSERT_TRUE(readField);
  EXPECT_EQ(readField->DataSet(), again.Root->FindComponent("ClientDataSet1"));
  EXPECT_EQ(readField->DisplayLabel(), "Scheme");

  // The data source drops its pointer when the data set is freed and then reports itself inactive.
  data->Free();
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(source->State(), dsInactive);
  // The connection drops its broker in the same way, so no dangling pointer is left when the root
  // is freed.
  root.Root->FindComponent("ObjBroker")->Free();
  EXPECT_EQ(connection->ObjectBroker(), nullptr);
}
