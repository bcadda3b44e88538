/*
 * Fills one company's tables with repeatable invented business data and returns the counts of what
 * was written. GenerateDemoCompany checks the name, creates and selects the company, then runs the
 * steps of one TDemoCompany in a single transaction and sets the passwords afterwards. The steps
 * share one random generator and a few lists: WriteItems notes the configured products and
 * WriteCustomerOrders collects order lines, both of which WriteWorkOrders reads, so the order of
 * the steps matters. A draw added, dropped or moved changes the data drawn after it, even for an
 * unchanged seed.
 */
#include "peers/appserver/DemoData.h"

#include <algorithm>
#include <map>
#include <memory>

#include "peers/appserver/DemoMarkPictures.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/UserPasswords.h"
#include "platform/office/MimeMessage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"

namespace {

// SplitMix64: small, fast and the same on every machine.
class TDemoRandom {
 public:
  // The state is advanced before it is mixed, so a seed of 0 works like other seeds.
  explicit TDemoRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // The sum and the products are meant to wrap modulo 2^64, which unsigned arithmetic
    // guarantees; a signed type would make the overflow undefined.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Both bounds are included: Between(1, 3) takes the draw modulo 3, giving 0..2, and adds 1. Low
  // must not exceed high, since high = low - 1 would divide by zero.
  int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1)); }
  // Chance(40) holds for the draws 1..40 out of 1..100. It uses up one draw whatever the outcome.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  // The result refers into items, so with a temporary list it must be copied within the same full
  // expression. The list must not be empty, because the range would then be 0..-1.
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Between(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  uint64_t state_;
};

Variant W(const AnsiString& utf8) { return WideVariant(utf8); }
Variant N(double value) { return Variant(value); }
Variant I(int value) { return Variant(static_cast<int32_t>(value)); }

// Days after the demo's first day (2 January 2024) as "YYYYMMDD".
AnsiString DayText(int day) { return FormatDateTime("yyyymmdd", EncodeDate(2024, 1, 2) + day); }

// The width is a minimum: Pad(7, 3) gives "007", while Pad(1234, 3) stays "1234". The max with 0
// keeps a longer number from turning into a huge count of zeros.
AnsiString Pad(int value, int width) {
  AnsiString text = IntToStr(value);
  return AnsiString(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// Adds half a unit and cuts off the rest, which rounds correctly only for values not below 0:
// 104.17 with 0 decimals becomes 104.67 and then 104. Scales are named for 0, 2 and 3 decimals;
// another value of decimals gets 10000.
double Round(double value, int decimals) {
  double scale = decimals == 0 ? 1 : decimals == 2 ? 100 : decimals == 3 ? 1000 : 10000;
  return static_cast<double>(static_cast<int64_t>(value * scale + 0.5)) / scale;
}

// INSERTs of one table through a prepared statement.
class TInserter {
 public:
  TInserter(TStorage& storage, const AnsiString& schema, const AnsiString& table,
            const std::vector<AnsiString>& columns)
      : count_(columns.size()) {
    // One loop builds both lists, so names and marks have equal counts: columns A and B give "A,
    // B" and "?, ?".
    AnsiString names, marks;
    for (const AnsiString& column : columns) {
      names += (names.empty() ? "" : ", ") + column;
      marks += AnsiString(marks.empty() ? "" : ", ") + "?";
    }
    AnsiString sql = "INSERT INTO " + schema + "." + table + " (" + names + ") VALUES (" + marks + ")";
    // Translation and preparation happen once per table; Add then just binds and executes.
    statement_ = storage.Prepare(TranslateClientSql(sql, schema, storage.Dialect()).Text);
  }
  void Add(const std::vector<Variant>& values) {
    // Values are bound by position. This catches a list that is too long or too short, but not two
    // values that changed places.
    if (values.size() != count_) throw Exception("Demo data: wrong number of values");
    statement_->Execute(values);
  }

 private:
  size_t count_;
  std::unique_ptr<TStorageStatement> statement_;
};

// Serves products and materials alike. The lists fill it by position, so a new member belongs at
// the end or in each of them.
struct TItem {
  AnsiString Code, Name, Model, Unit;
};

struct TSupplier {
  AnsiString Code, Short, Full, Tel, Fax, Mail, Contact, Address;
};

// The key of a written customer order line and what was ordered. A work order can point back to it
// through Type, Number and Seq, and then takes over its Product.
struct TOrderLine {
  AnsiString Type, Number, Seq, Product, Customer;
};

struct TUser {
  AnsiString Id, Name, Group;
};

// WriteSignOffs looks signers up here, so an id used there or as a work order's creator must have
// an entry.
const std::vector<TUser>& Users() {
  static const std::vector<TUser> users{{"DS", "系统管理员", "G00"},
                                        {"U001", "王建国", "G01"},
                                        {"U002", "李晓梅", "G02"},
                                        {"U003", "张伟", "G03"},
                                        {"U004", "陈静", "G01"}};
  return users;
}

// The last supplier has neither fax nor mail, so empty contact cells occur in PURMA too.
const std::vector<TSupplier>& Suppliers() {
  static const std::vector<TSupplier> suppliers{
      {"S001", "恒达五金", "宁波恒达五金制品有限公司", "0574-87652310", "0574-87652311", "sales@hengda-hw.example.cn",
       "周海涛", "浙江省宁波市鄞州区五乡镇工业路12号"},
      {"S002", "鑫源电镀", "苏州鑫源电镀有限公司", "0512-65871203", "0512-65871204", "xinyuan@xy-plating.example.cn",
       "钱立新", "江苏省苏州市吴中区胥口镇孙武路9号"},
      {"S003", "华盛塑胶", "东莞华盛塑胶制品厂", "0769-85302216", "0769-85302217", "order@huasheng-plastic.example.cn",
       "邓美玲", "广东省东莞市长安镇振安中路201号"},
      {"S004", "立达精工", "昆山立达精密机械有限公司", "0512-57723380", "0512-57723381",
       "lida@lida-precision.example.cn", "孙建平", "江苏省昆山市周市镇横长泾路66号"},
      {"S005", "金鹏喷涂", "无锡金鹏表面处理有限公司", "0510-85216630", "0510-85216631",
       "jinpeng@jp-coating.example.cn", "刘春燕", "江苏省无锡市惠山区堰桥工业园A区"},
      {"S006", "远航包装", "上海远航包装材料有限公司", "021-57896412", "021-57896413", "yuanhang@yh-pack.example.cn",
       "何志强", "上海市松江区九亭镇涞寅路1500号"},
      {"S007", "协和热处理", "常州协和热处理厂", "0519-86530172", "0519-86530173", "xiehe@xh-heat.example.cn", "吴国栋",
       "江苏省常州市武进区湖塘镇长虹路3号"},
      {"S008", "永信电子", "深圳永信电子科技有限公司", "0755-29963051", "0755-29963052", "yongxin@yx-elec.example.cn",
       "黄晓东", "广东省深圳市宝安区福永街道凤凰路18号"},
      {"S009", "润丰机电", "杭州润丰机电设备有限公司", "0571-86901234", "0571-86901235", "runfeng@rf-me.example.cn",
       "章丽华", "浙江省杭州市余杭区临平街道世纪大道77号"},
      {"S010", "中联铸造", "泰州中联铸造有限公司", "0523-86225418", "", "", "薛金龙",
       "江苏省泰州市高港区永安洲镇工业集中区"}};
  return suppliers;
}

std::vector<TItem> Products() {
  const std::vector<AnsiString> names{"不锈钢保温杯", "真空焖烧罐", "双层玻璃杯", "不锈钢汤锅", "铝合金煎锅",
                                      "电热水壶",     "不锈钢餐盒", "儿童吸管杯", "咖啡手冲壶", "不锈钢砧板"};
  const std::vector<AnsiString> models{"350ml 哑光黑", "500ml 珍珠白", "750ml 雾霾蓝", "1000ml 香槟金"};
  std::vector<TItem> items;
  // Ten names times four models give 40 products, numbered through: n = 2 and s = 1 make 2 * 4 + 1
  // + 1 = 10, code "P0010".
  for (size_t n = 0; n < names.size(); ++n)
    for (size_t s = 0; s < models.size(); ++s)
      items.push_back({"P" + Pad(static_cast<int>(n * models.size() + s + 1), 4), names[n], models[s], "PCS"});
  return items;
}

std::vector<TItem> Materials() {
  struct TBase {
    AnsiString Name, Unit;
    std::vector<AnsiString> Models;
  };
  const std::vector<TBase> bases{
      {"304不锈钢板", "KG", {"0.5mm", "0.6mm", "0.8mm", "1.0mm", "1.2mm", "1.5mm", "2.0mm", "3.0mm"}},
      {"201不锈钢带",
       "KG",
       {"0.3*120mm", "0.4*150mm", "0.5*180mm", "0.6*200mm", "0.8*220mm", "1.0*250mm", "1.2*300mm", "1.5*320mm"}},
      {"铝合金圆片",
       "PCS",
       {"Φ160*3mm", "Φ180*3mm", "Φ200*3.5mm", "Φ220*3.5mm", "Φ240*4mm", "Φ260*4mm", "Φ280*4.5mm", "Φ300*5mm"}},
      {"硅胶密封圈", "PCS", {"Φ45", "Φ52", "Φ58", "Φ65", "Φ72", "Φ80", "Φ95", "Φ110"}},
      {"PP杯盖",
       "PCS",
       {"黑色 Φ52", "白色 Φ52", "蓝色 Φ58", "金色 Φ58", "黑色 Φ65", "白色 Φ65", "蓝色 Φ72", "金色 Φ72"}},
      {"ABS手柄", "PCS", {"长120mm", "长140mm", "长160mm", "长180mm", "长200mm", "长220mm", "长240mm", "长260mm"}},
      {"不锈钢螺丝", "PCS", {"M3*6", "M3*8", "M4*8", "M4*10", "M5*10", "M5*12", "M6*12", "M6*16"}},
      {"食品级硅胶垫", "PCS", {"Φ30", "Φ40", "Φ50", "Φ60", "Φ70", "Φ80", "Φ90", "Φ100"}},
      {"彩盒", "PCS", {"350ml款", "500ml款", "750ml款", "1000ml款", "礼盒A", "礼盒B", "出口款", "电商款"}},
      {"外箱", "PCS", {"24只装", "12只装", "6只装", "36只装", "48只装", "出口加厚", "电商小箱", "托盘箱"}},
      {"说明书", "张", {"中文版", "英文版", "中英文版", "德文版", "瑞典文版", "日文版", "韩文版", "通用版"}},
      {"防潮珠", "包", {"1g", "2g", "3g", "5g", "10g", "20g", "50g", "100g"}},
      {"泡沫内衬", "PCS", {"350ml款", "500ml款", "750ml款", "1000ml款", "锅具款", "壶具款", "餐盒款", "通用款"}},
      {"真空封口胶", "KG", {"A型", "B型", "C型", "耐高温", "快干型", "低气味", "出口级", "食品级"}},
      {"电热盘", "PCS", {"1500W", "1800W", "2000W", "2200W", "1500W 出口", "1800W 出口", "2000W 出口", "2200W 出口"}}};
  std::vector<TItem> items;
  // The running size of the list gives the code: after the eight models of the first group, the
  // second group starts at "M0009". A model inserted in the middle renumbers those behind it. The
  // 15 groups of eight give 120 materials.
  for (const TBase& base : bases)
    for (const AnsiString& model : base.Models)
      items.push_back({"M" + Pad(static_cast<int>(items.size() + 1), 4), base.Name, model, base.Unit});
  return items;
}

// Repetition acts as weight: two of the nine entries are empty, so about two in nine work orders
// have no remark.
const std::vector<AnsiString>& OrderRemarks() {
  static const std::vector<AnsiString> remarks{"",
                                               "",
                                               "首件需品管确认后再批量生产",
                                               "客户急单，请优先安排",
                                               "注意表面划伤，轻拿轻放",
                                               "按新版图纸生产",
                                               "包装需加防潮珠",
                                               "出口订单，外箱需贴英文唛头",
                                               "与上月同批次材料，注意色差"};
  return remarks;
}

struct TDocType {
  AnsiString Code, Name, Kind;
  // Share in the draw of WriteWorkOrders. The sum is computed there, so the weights need not add
  // up to 100.
  int Weight;
};

// What the lines, plans and sign-offs of a work order take from its header.
struct TWorkOrderHead {
  // WriteWorkOrders fills this struct by position, so the order of the members must match its
  // list.
  AnsiString Type, Number, Date, Creator, Group, Status;
  bool Outsourced;
  // Day numbers as DayText takes them, with Day < StartDay <= EndDay.
  int Day, StartDay, EndDay;
  double Quantity;
  // Every tenth order has no material lines (7), another no daily plan (3),
  // and another a plan of several pages (5).
  int Shape;
};

// One company's demo data, written table family by table family. The random
// draws keep their order, so a seed always gives the same company.
class TDemoCompany {
 public:
  // Storage and options are kept by reference and must outlive the object. The generator is seeded
  // here, so a second run of the steps on the same object would go on with other draws.
  TDemoCompany(TStorage& storage, const TDemoOptions& options)
      : storage_(storage),
        options_(options),
        random_(options.Seed),
        db_(options.CompanyDB),
        sys_(storage.SystemSchema()),
        schema_(storage.CompanySchema(options.CompanyDB)),
        company_(options.CompanyID) {}

  void ClearCompany();
  void WritePrograms();
  void WriteBasicData();
  void WritePartners();
  void WriteItems();
  void WriteCompanyUsersAndRights();
  void WriteDocumentTypes();
  void WriteCustomerOrders();
  void WriteWorkOrders();
  void WriteMarkDocuments();
  const TDemoSummary& Summary() const { return summary_; }

 private:
  void WriteMaterialLines(TInserter& lines, const TWorkOrderHead& head);
  void WriteDailyPlans(TInserter& plans, const TWorkOrderHead& head);
  void WriteSignOffs(TInserter& signOffs, const TWorkOrderHead& head);
  // For single statements against the company's schema; bulk rows go through Inserter, which
  // prepares its statement once.
  void Run(const AnsiString& sql, const std::vector<Variant>& values) {
    storage_.Execute(TranslateClientSql(sql, schema_, storage_.Dialect()).Text, values);
  }
  // With record, the columns every record carries follow the table's own.
  std::unique_ptr<TInserter> Inserter(const char* table, std::vector<AnsiString> columns, bool record = false) {
    // These five names must agree in number and order with the five values Record appends. A table
    // opened with record = true therefore takes its rows through Record.
    if (record)
      for (const char* column : {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "FLAG"}) columns.push_back(column);
    // The table must be one that FindTable knows. Its Home picks the schema, so callers give the
    // bare table name.
    bool system = FindTable(table)->Home == TTableHome::System;
    return std::make_unique<TInserter>(storage_, system ? sys_ : schema_, table, columns);
  }
  // The defaults stamp a row as entered by the first user on the demo's first day; orders pass
  // their own creator, group and date.
  std::vector<Variant> Record(std::vector<Variant> values, const AnsiString& creator = "DS",
                              const AnsiString& group = "G00", const AnsiString& date = "20240102") {
    for (Variant value : {W(company_), W(creator), W(group), W(date), I(1)}) values.push_back(value);
    return values;
  }

  TStorage& storage_;
  const TDemoOptions& options_;
  TDemoRandom random_;
  TDemoSummary summary_;
  const AnsiString db_, sys_, schema_, company_;

  // Work centre code and the factory it belongs to, one of the codes written to CMSMB.
  // centreNames_ is read with the same index, so the two lists must grow together.
  const std::vector<std::pair<AnsiString, AnsiString>> centres_{{"A01", "01"}, {"A02", "01"}, {"A03", "01"},
                                                                {"A04", "02"}, {"B01", "01"}, {"B02", "02"},
                                                                {"B03", "02"}, {"C01", "03"}};
  const std::vector<AnsiString> centreNames_{"冲压车间", "焊接车间", "机加工车间", "表面处理车间",
                                             "装配一线", "装配二线", "包装车间",   "注塑车间"};
  // Paired by index with processNames_. The material lines of work orders draw from these codes.
  const std::vector<AnsiString> processes_{"0010", "0020", "0030", "0040", "0050", "0060", "0070", "0080"};
  const std::vector<AnsiString> processNames_{"下料", "冲压成型", "折弯", "焊接", "抛光", "喷涂", "组装", "包装"};
  // These codes are repeated in WriteBasicData, which writes their CMSNO rows; a code added only
  // here would have no project row.
  const std::vector<AnsiString> projects_{"PRJ2401", "PRJ2402", "PRJ2403"};
  // Code, short name and full name, in the order of COPMA's columns.
  const std::vector<std::tuple<AnsiString, AnsiString, AnsiString>> customers_{
      {"C001", "鼎盛贸易", "上海鼎盛国际贸易有限公司"}, {"C002", "美佳家居", "广州美佳家居用品有限公司"},
      {"C003", "悦达厨具", "杭州悦达厨具有限公司"},     {"C004", "HOMEWELL", "Homewell Trading GmbH"},
      {"C005", "佳美日用", "青岛佳美日用品有限公司"},   {"C006", "NORDIC", "Nordic Living AB"},
      {"C007", "京华百货", "北京京华百货有限公司"},     {"C008", "福瑞电器", "佛山福瑞电器有限公司"}};
  // The weights add up to 100, so they read as percentages: half of the draws give 5101. Kind "52"
  // marks the outsourced types.
  const std::vector<TDocType> docTypes_{{"5101", "厂内工单", "51", 50},
                                        {"5102", "返工工单", "51", 10},
                                        {"5103", "试制工单", "51", 10},
                                        {"5201", "委外工单", "52", 25},
                                        {"5202", "委外返工单", "52", 5}};
  // WriteItems writes these same lists to INVMB, so a product or material drawn from them later
  // has its item row.
  const std::vector<TItem> products_ = Products(), materials_ = Materials();
  // Products that have a configuration row, entered by WriteItems. Readers test for the key, not
  // for the bool.
  std::map<AnsiString, bool> configured_;
  // Filled by WriteCustomerOrders. While it is empty, work orders are written without a link to a
  // customer order.
  std::vector<TOrderLine> orderLines_;
};

// Every company table emptied, and the company entered in the system tables.
void TDemoCompany::ClearCompany() {
  // Tables with SchemaRows keep their contents, and system tables are passed over, since they are
  // not this company's alone.
  for (const TTableDef& table : SchemaTables())
    if (table.Home == TTableHome::Company && !table.SchemaRows) Run("DELETE FROM $$" + table.Name, {});
  // Deleting first lets the generator run again for the same company without a second row for its
  // id.
  Run("DELETE FROM " + sys_ + ".SYSCOMPANY WHERE CP001 = ?", {W(company_)});
  Run("INSERT INTO " + sys_ + ".SYSCOMPANY (CP001, CP002, CP003) VALUES (?, ?, ?)",
      {W(company_), W(db_), W("苏州瑞锦精密制造有限公司")});
}

void TDemoCompany::WritePrograms() {
  // ClearCompany empties company tables only, so this system table is emptied here before its rows
  // are written anew.
  Run("DELETE FROM " + sys_ + ".ADMMB", {});
  auto programs = Inserter("ADMMB", {"MB001", "MB002", "MB003", "MB006", "MB009"});
  programs->Add({W("KROP19"), W("工单打印"), W("MOC"), W("N"), W("Work Order Print")});
  programs->Add({W("MOCI02"), W("工单建立作业"), W("MOC"), W("Y"), W("Work Order Entry")});
  programs->Add({W("COPI06"), W("客户订单建立作业"), W("COP"), W("Y"), W("Customer Order Entry")});
}

// Factories, warehouses, work centres, processes, currencies, departments, taxes and projects.
void TDemoCompany::WriteBasicData() {
  // The codes 01 to 03 are used again by the warehouses, the work centres and the factory column
  // TA019 of work orders.
  auto factories = Inserter("CMSMB", {"MB001", "MB002", "MB003"}, true);
  factories->Add(Record({W("01"), W("苏州总厂"), W("江苏省苏州市工业园区星湖街328号")}));
  factories->Add(Record({W("02"), W("昆山分厂"), W("江苏省昆山市经济开发区前进东路88号")}));
  factories->Add(Record({W("03"), W("无锡分厂"), W("江苏省无锡市新吴区长江路56号")}));
  // Work orders name W03 or W04, and their material lines W01, W02 or W05, so these codes must
  // stay.
  auto warehouses = Inserter("CMSMC", {"MC001", "MC002", "MC003"}, true);
  for (auto [code, name, factory] :
       std::vector<std::tuple<const char*, const char*, const char*>>{{"W01", "原材料仓", "01"},
                                                                      {"W02", "五金件仓", "01"},
                                                                      {"W03", "半成品仓", "01"},
                                                                      {"W04", "成品仓", "01"},
                                                                      {"W05", "包材仓", "02"},
                                                                      {"W06", "委外仓", "03"}})
    warehouses->Add(Record({W(code), W(name), W(factory)}));
  auto workCentres = Inserter("CMSMD", {"MD001", "MD002", "MD003"}, true);
  for (size_t i = 0; i < centres_.size(); ++i)
    workCentres->Add(Record({W(centres_[i].first), W(centreNames_[i]), W(centres_[i].second)}));
  auto processTable = Inserter("CMSMW", {"MW001", "MW002"}, true);
  for (size_t i = 0; i < processes_.size(); ++i) processTable->Add(Record({W(processes_[i]), W(processNames_[i])}));
  auto currencies = Inserter("CMSMF", {"MF001", "MF002", "MF003", "MF004"}, true);
  currencies->Add(Record({W("RMB"), W("人民币"), I(4), I(2)}));
  currencies->Add(Record({W("USD"), W("美元"), I(4), I(2)}));
  // Work orders carry the department D01.
  auto departments = Inserter("CMSME", {"ME001", "ME002"}, true);
  for (auto [code, name] : std::vector<std::pair<const char*, const char*>>{
           {"D01", "生产部"}, {"D02", "采购部"}, {"D03", "品管部"}, {"D04", "业务部"}})
    departments->Add(Record({W(code), W(name)}));
  // The tax code T13 and its rate 0.13 are repeated as fixed values in each work order; a change
  // here must be made there too.
  auto taxes = Inserter("CMSNA", {"NA001", "NA002", "NA003", "NA004"}, true);
  taxes->Add(Record({W("1"), W("T13"), W("增值税13%"), N(0.13)}));
  taxes->Add(Record({W("1"), W("T09"), W("增值税9%"), N(0.09)}));
  taxes->Add(Record({W("1"), W("T00"), W("零税率"), N(0)}));
  auto projectTable = Inserter("CMSNO", {"NO001", "NO002"}, true);
  projectTable->Add(Record({W("PRJ2401"), W("2024春季新品开发")}));
  projectTable->Add(Record({W("PRJ2402"), W("出口欧洲订单专案")}));
  projectTable->Add(Record({W("PRJ2403"), W("降本增效专案")}));
}

// Suppliers and customers.
void TDemoCompany::WritePartners() {
  auto suppliers =
      Inserter("PURMA", {"MA001", "MA002", "MA003", "MA008", "MA010", "MA011", "MA013", "MA014", "MA046"}, true);
  // The values follow the column list above by position; the last one is the same for each
  // supplier.
  for (const TSupplier& s : Suppliers())
    suppliers->Add(Record(
        {W(s.Code), W(s.Short), W(s.Full), W(s.Tel), W(s.Fax), W(s.Mail), W(s.Contact), W(s.Address), W("215000")}));
  auto customerTable = Inserter("COPMA", {"MA001", "MA002", "MA003"}, true);
  for (const auto& [code, name, full] : customers_) customerTable->Add(Record({W(code), W(name), W(full)}));
}

// Products, materials and the configurations of products.
void TDemoCompany::WriteItems() {
  auto items = Inserter("INVMB", {"MB001", "MB002", "MB003", "MB004", "MB025", "MB029"}, true);
  // Products get "M" and a drawing number made from the code, such as "DWG-P0001"; materials get
  // "P" and an empty one.
  for (const TItem& item : products_)
    items->Add(Record({W(item.Code), W(item.Name), W(item.Model), W(item.Unit), W("M"), W("DWG-" + item.Code)}));
  for (const TItem& item : materials_)
    items->Add(Record({W(item.Code), W(item.Name), W(item.Model), W(item.Unit), W("P"), W("")}));
  auto configs = Inserter("COPTQ", {"TQ001", "TQ002", "TQ003"}, true);
  // Every third product is configured: indexes 0, 3, ... 39 are P0001, P0004, ... P0040, 14 of the
  // 40.
  for (size_t i = 0; i < products_.size(); i += 3) {
    configs->Add(Record({W(products_[i].Code), W("CFG01"), W("标准配置：杯盖+密封圈+彩盒")}));
    // Remembered so that WriteWorkOrders gives CFG01 only to products that have this row.
    configured_[products_[i].Code] = true;
  }
}

// The company row, program settings, notes, users and rights.
void TDemoCompany::WriteCompanyUsersAndRights() {
  auto companyRow = Inserter("CMSML", {"ML001", "ML002", "ML003", "ML004", "ML005", "ML006"}, true);
  companyRow->Add(Record({W(company_), W("瑞锦精密"), W("苏州瑞锦精密制造有限公司"),
                          W("江苏省苏州市工业园区星湖街328号"), W("0512-62880000"), W("0512-62880001")}));
  auto settings = Inserter("CMSMT", {"MT001", "MT002", "MT003", "MT008", "MT009", "MT014"}, true);
  settings->Add(Record({W("KROP19"), W("01"), W("Y"), W("01"), W("Y"), W("")}));
  auto notes = Inserter("CMSMS", {"MS001", "MS002", "MS003", "MS004", "MS005", "MS006"}, true);
  notes->Add(Record({W("1"), W("01"), W("工单备注"), W("1.请按工艺要求生产，首件须经品管确认。"),
                     W("2.领料时请核对品号、规格及数量。"), W("3.完工后请及时办理入库。")}));
  notes->Add(Record({W("2"), W("01"), W("工单签核"), W("制单："), W("审核："), W("核准：")}));
  auto userTable = Inserter("ADMMF", {"MF001", "MF002", "MF004", "MF005"}, true);
  // The user DS alone gets "Y" in the last column.
  for (const TUser& user : Users())
    userTable->Add(Record({W(user.Id), W(user.Name), W(user.Group), W(user.Id == "DS" ? "Y" : "N")}));
  // The first column takes user ids as well as group ids, and the second a program code or "*".
  auto rights = Inserter("ADMRT", {"RT001", "RT002", "RT003"}, true);
  rights->Add(Record({W("U001"), W("*"), W("YYYYYYYY")}));
  rights->Add(Record({W("G01"), W("*"), W("YYYYYYYY")}));
  rights->Add(Record({W("U002"), W("*"), W("YYYYYYYN")}));
  rights->Add(Record({W("G03"), W("KROP19"), W("YNNYYYYN")}));
  auto dataRights = Inserter("ADMDR", {"DR001", "DR002", "DR003", "DR004"}, true);
  // The condition is stored as SQL text. WriteWorkOrders fills TA019 with 01, 02 or 03, so it
  // matches a part of the orders.
  dataRights->Add(Record({W("U003"), W("MOCTA"), W("MOCTA.TA019='01'"), W("0001")}));
}

// Document types and their workflow registration.
void TDemoCompany::WriteDocumentTypes() {
  auto typeTable = Inserter("CMSMQ", {"MQ001", "MQ002", "MQ003", "MQ017"}, true);
  // Kind "51" maps to "1" and other kinds to "2", the same split that work orders carry in TA030
  // and TA055.
  for (const TDocType& type : docTypes_)
    typeTable->Add(Record({W(type.Code), W(type.Name), W(type.Kind), W(type.Kind == "51" ? "1" : "2")}));
  auto flowTable = Inserter("ADMMQ", {"MQ001", "MQ002", "MQ003"}, true);
  auto serviceTable = Inserter("WXSMC", {"MC001", "MC002", "MC003"}, true);
  // These are the two types for which WriteWorkOrders adds sign-offs; keep both places in step.
  for (const char* type : {"5101", "5201"}) {
    flowTable->Add(Record({W("WF01"), W(type), W("工单签核流程")}));
    serviceTable->Add(Record({W("WF01"), W(type), W("工单签核流程")}));
  }
}

// Customer orders with remarks and shipping marks.
void TDemoCompany::WriteCustomerOrders() {
  // Most entries are the text of a mark, with its line breaks. The two that start with "MARK-" are
  // names of pictures instead.
  const std::vector<AnsiString> frontMarks{"DS\r\nMADE IN CHINA\r\nC/NO.: 1-UP",
                                           "HOMEWELL\r\nHAMBURG\r\nMADE IN CHINA\r\nC/NO.: 1-UP",
                                           "美佳家居\r\n广州\r\n箱号：1-UP",
                                           "NORDIC LIVING\r\nSTOCKHOLM\r\nC/NO.: 1-UP",
                                           "N/M",
                                           "MARK-DS",
                                           "MARK-HOMEWELL"};
  // One customer order for three work orders, but at least one: 100 work orders give 33, and 2
  // still give 1, so orderLines_ is not left empty.
  int customerOrders = std::max(1, options_.Orders / 3);
  auto orderHeads = Inserter(
      "COPTC",
      {"TC001", "TC002", "TC003", "TC004", "TC012", "TC015", "TC052", "TC053", "TC054", "TC055", "TC056", "TC057"},
      true);
  auto orderRows = Inserter("COPTD", {"TD001", "TD002", "TD003", "TD004", "TD008", "TD013", "TD014"}, true);
  auto customerItems = Inserter("COPMG", {"MG001", "MG002", "MG003", "MG005", "MG006"}, true);
  // Customer and product pairs already written. COPMG gets one row for a pair, and later lines of
  // the same pair reuse its code.
  std::map<std::pair<AnsiString, AnsiString>, AnsiString> customerItemCodes;
  for (int c = 0; c < customerOrders; ++c) {
    // Spreads the orders evenly over 330 days in ascending order: with 33 orders, c = 10 falls on
    // day 100. Multiplying before dividing keeps the fraction from being lost.
    int day = c * 330 / customerOrders;
    // Three digits: the numbers are 11 characters long.
    AnsiString number = DayText(day) + Pad(c % 999 + 1, 3);
    const auto& [customer, shortName, fullName] = random_.Pick(customers_);
    // Used twice: the side mark describes this product, and the first order line orders it.
    const TItem& product = random_.Pick(products_);
    int lines = random_.Between(1, 3);
    // Every seventh order's side mark is the picture kept in DOCMA.
    AnsiString side = c % 7 == 3 ? AnsiString("MARK-NORDIC-SIDE")
                                 : "品名：" + product.Name + "\r\n规格：" + product.Model +
                                       "\r\n数量：24 PCS\r\n毛重/净重：8.5/7.2 KG";
    // A braced list is evaluated from left to right, so the draws inside it have a fixed order. As
    // plain function arguments their order would be unspecified, and one seed could give different
    // data with different compilers.
    orderHeads->Add(Record(
        {W("2201"), W(number), W(DayText(day)), W(customer), W("PO-" + customer + "-" + Pad(c + 1, 5)),
         W(random_.Pick(std::vector<AnsiString>{"", "请于月底前交货", "分两批出货，首批占60%", "外箱需贴防潮标签",
                                                "客户验货后出货"})),
         W(random_.Chance(40) ? "彩盒印刷以客户确认稿为准" : ""), W(random_.Chance(30) ? "需附出货检验报告" : ""),
         W(random_.Chance(20) ? "托盘出货，每托不超过1.2米" : ""), W(random_.Chance(20) ? "唛头需中英文对照" : ""),
         W(random_.Pick(frontMarks)), W(random_.Chance(80) ? side : "")},
        "U001", "G01", DayText(day)));
    for (int l = 0; l < lines; ++l) {
      // Further lines draw freely and may repeat a product; the sequence number keeps them apart.
      const TItem& item = l == 0 ? product : random_.Pick(products_);
      auto key = std::make_pair(AnsiString(customer), item.Code);
      if (!customerItemCodes.count(key)) {
        // The customer's code joined with the product's digits: C002 and P0010 give "C002-0010".
        AnsiString code = customer + "-" + item.Code.substr(1);
        customerItemCodes[key] = code;
        customerItems->Add(Record({W(customer), W(item.Code), W(code), W(item.Name), W(item.Model)}));
      }
      AnsiString seq = Pad(l + 1, 4);
      // Quantities are whole boxes of 24, from 240 to 4800, in line with the 24 PCS of the side
      // mark. Delivery falls 20 to 60 days after the order.
      orderRows->Add(Record({W("2201"), W(number), W(seq), W(item.Code), N(random_.Between(10, 200) * 24),
                             W(DayText(day + random_.Between(20, 60))), W(customerItemCodes[key])},
                            "U001", "G01", DayText(day)));
      // Kept only after the row is written, so a linked work order points to an existing line.
      orderLines_.push_back({"2201", number, seq, item.Code, customer});
    }
  }
  summary_.CustomerOrders = customerOrders;
}

// The pictures of the marks the customer orders name.
void TDemoCompany::WriteMarkDocuments() {
  auto documents = Inserter("DOCMA", {"MA001", "MA002", "MA003"}, true);
  // The cells are written as wide text, so the picture's bytes are stored as Base64.
  for (const TDemoMarkPicture& picture : DemoMarkPictures())
    documents->Add(Record({W(picture.Key), W(picture.Type), W(Base64(picture.Bytes))}));
}

// Work orders, their material lines, daily plans and sign-offs.
void TDemoCompany::WriteWorkOrders() {
  // The 49 names match the value list of orders->Add below by position. A column added here needs
  // its value at the same place there.
  std::vector<AnsiString> moctaColumns{"TA001", "TA002", "TA003", "TA004", "TA005", "TA006", "TA007", "TA009", "TA010",
                                       "TA011", "TA013", "TA015", "TA019", "TA020", "TA021", "TA022", "TA023", "TA024",
                                       "TA025", "TA026", "TA027", "TA028", "TA029", "TA030", "TA031", "TA032", "TA034",
                                       "TA035", "TA040", "TA041", "TA042", "TA043", "TA044", "TA045", "TA048", "TA049",
                                       "TA055", "TA057", "TA058", "TA064", "TA071", "TA072", "TA073", "TA083", "TAC01",
                                       "UDF01", "UDF02", "UDF51", "TA200"};
  auto orders = Inserter("MOCTA", moctaColumns, true);
  auto lines = Inserter("MOCTB",
                        {"TB001", "TB002", "TB003", "TB004", "TB005", "TB006", "TB007", "TB009", "TB011", "TB012",
                         "TB013", "TB015", "TB017", "TB027", "TBC03", "UDF01", "UDF51"},
                        true);
  auto plans = Inserter("MOCTY", {"TY001", "TY002", "TY003", "TY004", "TY005", "TY007", "TY008"}, true);
  auto signOffs = Inserter("WXSIGN",
                           {"SG001", "SG002", "SG005", "SG006", "SG007", "SG008", "SG009", "SG010", "SG011", "SG012",
                            "SG013", "SG014", "SG015", "SG016", "SG017", "SG018"},
                           true);
  int totalWeight = 0;
  for (const TDocType& type : docTypes_) totalWeight += type.Weight;
  // Last number used for a document type and date, joined as key; a new key starts at 0.
  std::map<AnsiString, int> sequence;
  std::map<AnsiString, std::vector<AnsiString>> finished;  // numbers of 5101 and 5201 for rework orders
  const std::vector<AnsiString> creators{"U001", "U002", "U004"};
  for (int o = 0; o < options_.Orders; ++o) {
    int pick = random_.Between(1, totalWeight);
    // Preset to the first type, so the pointer is valid before the search.
    const TDocType* type = &docTypes_[0];
    // Each weight is taken off the draw until it is used up. A draw of 65 goes to 15, then 5, then
    // -5, and stops at 5103, which owns 61 to 70.
    for (const TDocType& candidate : docTypes_)
      if ((pick -= candidate.Weight) <= 0) {
        type = &candidate;
        break;
      }
    bool outsourced = type->Kind == "52";
    // Orders run through 360 days in ascending order: of 720 orders, number 100 falls on day 50.
    // The product is formed in 64 bits, as an int would overflow from about six million orders.
    int day = static_cast<int>(static_cast<int64_t>(o) * 360 / std::max(1, options_.Orders));
    AnsiString date = DayText(day);
    // Counting restarts for each type and day, so two types can share a number and only type and
    // number together identify an order. The third 5101 of the first day is 20240102003.
    int seq = ++sequence[type->Code + date];
    AnsiString number = date + Pad(seq, 3);
    // The order runs for 1 to 10 days, both ends included.
    int startDay = day + random_.Between(1, 5), endDay = startDay + random_.Between(0, 9);

    // About 55 of 100 orders are made for a customer order line. The chance is drawn first, so it
    // uses up a draw even when there are no lines; null means no link.
    const TOrderLine* link = random_.Chance(55) && !orderLines_.empty() ? &random_.Pick(orderLines_) : nullptr;
    // Drawn even for a linked order, whose line then replaces the product with its own.
    const TItem* product = &random_.Pick(products_);
    if (link)
      for (const TItem& item : products_)
        if (item.Code == link->Product) product = &item;
    // Of 100 orders about 70 become "Y", 25 "N" and 5 "V".
    int approval = random_.Between(1, 100);
    AnsiString approved = approval <= 70 ? "Y" : approval <= 95 ? "N" : "V";
    // Only an approved order can get beyond "1". "3" is listed twice and so comes up twice as
    // often as each other value. WriteMaterialLines derives the issued quantities from this
    // status.
    AnsiString status = approved == "Y" ? random_.Pick(std::vector<AnsiString>{"1", "2", "3", "3", "Y", "y"}) : "1";
    int printed = approved == "Y" && random_.Chance(50) ? random_.Between(1, 3) : 0;
    double quantity = random_.Between(2, 100) * 50;
    AnsiString currency = "RMB";
    double rate = 1;
    // Only outsourced orders may leave RMB, about one in ten; the chance is not drawn for the
    // others.
    if (outsourced && random_.Chance(10)) {
      currency = random_.Chance(50) ? "USD" : "HKD";  // HKD has no currency row
      rate = currency == "USD" ? 7.1 : 0.91;
    }
    AnsiString source, sourceNumber;
    AnsiString parentType = outsourced ? "5201" : "5101";
    // A rework order names an earlier order of its parent type, 5102 a 5101 and 5202 a 5201. Until
    // one exists, both source cells stay empty.
    if ((type->Code == "5102" || type->Code == "5202") && !finished[parentType].empty()) {
      source = parentType;
      sourceNumber = random_.Pick(finished[parentType]);
    }
    const AnsiString& creator = random_.Pick(creators);
    // Repeats the groups of Users(): U002 is in G02, U001 and U004 in G01. A new creator needs its
    // group here.
    AnsiString group = creator == "U002" ? "G02" : "G01";
    // The draws in this list run from left to right, and a conditional one happens only on its
    // branch: an in-house order draws a work centre, an outsourced one a price and a supplier.
    // Moving a value or changing a condition shifts later draws.
    orders->Add(Record({W(type->Code),
                        W(number),
                        W(date),
                        W(date),
                        W("0001"),
                        W(product->Code),
                        W(product->Unit),
                        W(DayText(startDay)),
                        W(DayText(endDay)),
                        W(status),
                        W(approved),
                        N(quantity),
                        W(random_.Pick(std::vector<AnsiString>{"01", "01", "02", "03"})),
                        W(random_.Chance(70) ? "W04" : "W03"),
                        W(outsourced ? "" : random_.Pick(centres_).first),
                        N(outsourced ? Round(random_.Between(50, 3000) / 100.0, 2) : 0.0),
                        W(outsourced && random_.Chance(15) ? "SET" : product->Unit),
                        W(source),
                        W(sourceNumber),
                        W(link ? link->Type : ""),
                        W(link ? link->Number : ""),
                        W(link ? link->Seq : ""),
                        W(random_.Pick(OrderRemarks())),
                        W(outsourced ? "2" : "1"),
                        I(printed),
                        W(outsourced ? random_.Pick(Suppliers()).Code : ""),
                        W(product->Name),
                        W(product->Model),
                        W(approved == "Y" ? DayText(day + random_.Between(0, 2)) : ""),
                        W(approved == "Y" ? "U001" : ""),
                        W(currency),
                        N(rate),
                        W(random_.Chance(10) ? "Y" : "N"),
                        N(Round(quantity / 24, 0)),
                        W("箱"),
                        W(approved == "Y" ? "3" : "N"),
                        W(outsourced ? "2" : "1"),
                        W("L" + number),
                        W(random_.Chance(20) ? "沿用上批次工艺参数" : ""),
                        W("D01"),
                        W("T13"),
                        N(0.13),
                        W(configured_.count(product->Code) ? "CFG01" : ""),
                        W(random_.Chance(20) ? random_.Pick(projects_) : ""),
                        W("2"),
                        W(random_.Chance(15) ? "客户要求：每箱附合格证" : ""),
                        W(random_.Chance(30) ? "LOT-" + number : ""),
                        N(random_.Chance(25) ? random_.Between(1, 20) * 5 : 0),
                        I(outsourced && approved == "Y" ? o % 3 : 0)},
                       creator, group, date));
    // Added after the order's own source was chosen, so no order can name itself. Trial type 5103
    // shares the parent 5101 but is not entered.
    if (type->Code == parentType) finished[parentType].push_back(number);

    // The last value is Shape: o % 10 picks the special cases by position, so orders 7, 17, 27 and
    // so on have no material lines.
    const TWorkOrderHead head{type->Code, number, date,     creator, group,    status,
                              outsourced, day,    startDay, endDay,  quantity, o % 10};
    WriteMaterialLines(*lines, head);
    WriteDailyPlans(*plans, head);
    if (approved == "Y" && (type->Code == "5101" || type->Code == "5201")) WriteSignOffs(*signOffs, head);
  }
  summary_.Orders = options_.Orders;
}

void TDemoCompany::WriteMaterialLines(TInserter& lines, const TWorkOrderHead& head) {
  // Shape 7 skips the draw as well as the lines.
  int materialCount = head.Shape == 7 ? 0 : random_.Between(1, 30);
  std::vector<size_t> chosen;
  // Draws again on a duplicate, so an order lists a material only once. The loop ends only if
  // materials_ has at least as many entries as requested, up to 30 of its 120; a list cut below 30
  // could hang here.
  while (static_cast<int>(chosen.size()) < materialCount) {
    size_t m = static_cast<size_t>(random_.Between(0, static_cast<int>(materials_.size()) - 1));
    if (std::find(chosen.begin(), chosen.end(), m) == chosen.end()) chosen.push_back(m);
  }
  for (size_t m : chosen) {
    const TItem& material = materials_[m];
    // Each piece takes 0.01 to 3.00 units: 500 pieces and a draw of 150 need 750.
    double need = Round(head.Quantity * random_.Between(1, 300) / 100.0, 3);
    // Status "1" means nothing issued, "2" and "3" issue 30 to 100 percent of the need, and what
    // remains, "Y" and "y", issues it in full. Only the middle case uses a draw.
    double issued = head.Status == "1"                         ? 0
                    : head.Status == "2" || head.Status == "3" ? Round(need * random_.Between(30, 100) / 100.0, 3)
                                                               : need;
    // "3" occurs for outsourced orders only, in about 30 of 100 lines. The remaining lines split
    // 85 to 15 between "1" and "2".
    AnsiString kind = head.Outsourced && random_.Chance(30) ? "3" : random_.Chance(85) ? "1" : "2";
    // These 17 values follow the column list of MOCTB in WriteWorkOrders, where the inserter is
    // opened.
    lines.Add(Record(
        {W(head.Type), W(head.Number), W(material.Code), N(need), N(issued), W(random_.Pick(processes_)),
         W(material.Unit), W(random_.Pick(std::vector<AnsiString>{"W01", "W02", "W05"})), W(kind), W(material.Name),
         W(material.Model), W(DayText(head.StartDay)), W(random_.Chance(10) ? "注意批次一致" : ""),
         N(Round(need * 0.95, 3)), W("2"), W(random_.Chance(20) ? "炉号" + Pad(random_.Between(1, 999), 3) : ""),
         N(random_.Chance(20) ? Round(need * 0.02, 3) : 0)},
        head.Creator, head.Group, head.Date));
  }
  summary_.MaterialLines += materialCount;
}

void TDemoCompany::WriteDailyPlans(TInserter& plans, const TWorkOrderHead& head) {
  // Normally one row for each day from start to end, at most 10. Shape 5 writes 40 rows whatever
  // the end day, so its plan runs past it.
  int days = head.Shape == 3 ? 0 : head.Shape == 5 ? 40 : std::min(head.EndDay - head.StartDay + 1, 10);
  for (int d = 0; d < days; ++d) {
    // Days is at least 1 inside the loop, so the division is defined. Each day is rounded by
    // itself: 1000 over 3 days gives 333 a day, 999 in total, and 333 / 24 = 13.875 gives 14
    // boxes.
    double share = Round(head.Quantity / days, 0);
    plans.Add(Record({W(head.Type), W(head.Number), W(DayText(head.StartDay + d)), N(share), N(Round(share / 24, 0)),
                      W("箱"), W(d == 0 ? "首日需首件确认" : "")},
                     head.Creator, head.Group, head.Date));
  }
  summary_.DailyPlans += days;
}

// The approved order's three sign-off steps.
void TDemoCompany::WriteSignOffs(TInserter& signOffs, const TWorkOrderHead& head) {
  struct TStep {
    const char* Role;
    const char* Id;
    const char* Name;
    const char* Title;
    const char* Opinion;
  };
  // An empty Id stands for the creator of the work order, who signs the first step.
  const TStep steps[] = {{"申请人", "", "", "生产计划员", "申请"},
                         {"部门主管", "U002", "李晓梅", "生产主管", "同意"},
                         {"核准人", "U001", "王建国", "厂长", "核准"}};
  int gate = 0;
  for (const TStep& step : steps) {
    ++gate;
    const TUser* signer = nullptr;
    // The signer found is used below without a test, so the ids in steps and the creators of
    // WriteWorkOrders must occur in Users().
    for (const TUser& user : Users())
      if (user.Id == (*step.Id ? AnsiString(step.Id) : head.Creator)) signer = &user;
    // The fraction of a day is the time: 0.3 plus 0.1 for each gate puts the steps at about 09:36,
    // 12:00 and 14:24 on the order's day, so they follow one another.
    AnsiString time = FormatDateTime("yyyy/mm/dd hh:nn:ss", EncodeDate(2024, 1, 2) + head.Day + gate * 0.1 + 0.3);
    signOffs.Add(Record({W(head.Type), W(head.Number), W(IntToStr(gate)), W("1"), W(Pad(gate, 4)), W(step.Role),
                         W(time), W(time), W(gate == 3 ? "已核准" : "已签核"), W(signer->Id), W(signer->Name),
                         W(signer->Id), W(signer->Name), W("D01-0" + IntToStr(gate)), W(step.Title), W(step.Opinion)},
                        head.Creator, head.Group, head.Date));
  }
}

}  // namespace

// Lists the same users that WriteCompanyUsersAndRights enters, with DS first.
std::vector<AnsiString> DemoUserIDs() {
  std::vector<AnsiString> ids;
  for (const TUser& user : Users()) ids.push_back(user.Id);
  return ids;
}

TDemoSummary GenerateDemoCompany(TStorage& storage, const TDemoOptions& options) {
  // The name becomes part of the SQL text as a schema, where no parameter can be bound, so it must
  // be a plain identifier before a statement is built from it.
  if (!IsSqlIdentifier(options.CompanyDB)) throw Exception("Invalid company database name " + options.CompanyDB);
  TDemoCompany demo(storage, options);
  storage.CreateCompany(options.CompanyDB);
  storage.UseCompany(options.CompanyDB);
  // Clearing and refilling belong to one transaction. Inside it, WriteItems and
  // WriteCustomerOrders must come before WriteWorkOrders, which reads what they collected.
  InTransaction(storage, [&] {
    demo.ClearCompany();
    demo.WritePrograms();
    demo.WriteBasicData();
    demo.WritePartners();
    demo.WriteItems();
    demo.WriteCompanyUsersAndRights();
    demo.WriteDocumentTypes();
    demo.WriteCustomerOrders();
    demo.WriteWorkOrders();
    demo.WriteMarkDocuments();
  });
  // Runs last, when the user rows are written.
  for (const auto& [user, password] : options.Passwords) SetUserPassword(storage, user, password, options.PasswordCost);
  return demo.Summary();
}
