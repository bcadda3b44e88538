/*
 * Looks up message texts by type letter and id in a fixed table with three languages.
 * HostLanguageOf turns a language name into one of them, falling back on the machine's code page.
 * HostMessageText searches the table and uses TextIn to choose the column, then converts the UTF-8
 * text to wide text. Placeholders are returned unfilled.
 */
#include "peers/shell/HostMessages.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {
// Rows are initialised by position, so the order of these fields is the order of the texts in the
// table. The three texts of a code carry the same placeholders in the same order, so one argument
// list fits every language; a new or changed row has to keep that.
struct TMessageText {
  const char* Code;  // type letter and id
  const char* Simplified;
  const char* Traditional;
  const char* English;
};

// Texts are UTF-8 here; the host answers wide text.
const TMessageText Messages[] = {
    {"E000001", "输入的资料无效：%s", "輸入的資料無效：%s", "The value entered is not valid: %s"},
    {"E000003", "%s 不可空白！", "%s 不可空白！", "%s must not be empty!"},
    {"E000005", "日期格式错误，请重新输入！", "日期格式錯誤，請重新輸入！",
     "The date is not valid. Please enter it again!"},
    {"E000006", "无法连接应用服务器，程序将关闭！", "無法連接應用伺服器，程式將關閉！",
     "Cannot connect to the application server. The program will close!"},
    {"E000015", "找不到系统注册信息，请重新安装客户端！", "找不到系統註冊資訊，請重新安裝用戶端！",
     "The suite's registry key is missing. Please install the client again!"},
    {"E000016", "客户端设定中没有应用服务器地址！", "用戶端設定中沒有應用伺服器位址！",
     "The client profile names no application server!"},
    {"E000025", "读取资料失败！服务器：%s 端口：%d %s%s%s%s", "讀取資料失敗！伺服器：%s 埠：%d %s%s%s%s",
     "Reading the data failed! Server: %s port: %d %s%s%s%s"},
    {"E000030", "报表条件名称设定失败：%s", "報表條件名稱設定失敗：%s", "The report's condition names failed: %s"},
    {"E000036", "程序名称与程序代号不符，程序将关闭！", "程式名稱與程式代號不符，程式將關閉！",
     "The form does not belong to this program code. The program will close!"},
    {"E000037", "必须输入的栏位不可空白！", "必須輸入的欄位不可空白！", "A required field is empty!"},
    {"E100007", "单别不存在或不是工单单别！%s", "單別不存在或不是製令單別！%s",
     "The document type does not exist or is not a work-order type! %s"},
    {"E100319", "格式名称不可超过20个字符！", "格式名稱不可超過20個字元！", "A layout name has at most 20 characters!"},
    {"I000003", "请输入报表条件！%s", "請輸入報表條件！%s", "Please enter the report's conditions! %s"},
    {"I000008", "查无此资料", "查無此資料", "No such record"},
    {"I000011", "制表日期", "製表日期", "print date"},
    {"I000012", "纸张：%s\r长度：%s\r宽度：%s\r单位：%s", "紙張：%s\r長度：%s\r寬度：%s\r單位：%s",
     "Paper: %s\rLength: %s\rWidth: %s\rUnits: %s"},
    {"R100235", "备注代号", "備註代號", "Note id"},
    {"R100236", "签核代号", "簽核代號", "Sign-off id"},
    {"R200235", "条件方案无法套用！", "條件方案無法套用！", "The condition scheme cannot be applied!"},
    {"W000002", "%s：条件个数应为 %s，实际为 %s！", "%s：條件個數應為 %s，實際為 %s！",
     "%s: %s conditions were expected, %s were given!"},
    {"W000003", "%s：共 %s 个条件，第 %s 个条件为空！", "%s：共 %s 個條件，第 %s 個條件為空！",
     "%s: of %s conditions, number %s is empty!"},
    {"W000004", "%s 不存在！", "%s 不存在！", "%s does not exist!"},
    {"W000006", "没有符合条件的资料！%s", "沒有符合條件的資料！%s", "No records meet the conditions! %s"},
    {"W000014", "外部传入的条件无法对应画面上的栏位！", "外部傳入的條件無法對應畫面上的欄位！",
     "A condition from the host names no field of this form!"},
};

const char* TextIn(const TMessageText& message, THostLanguage language) {
  switch (language) {
    case THostLanguage::TraditionalChinese:
      return message.Traditional;
    case THostLanguage::English:
      return message.English;
    // Simplified Chinese has no case of its own and is reached here. A language added to the
    // enumeration would also get the simplified text until it has a column and a case.
    default:
      return message.Simplified;
  }
}
}  // namespace

// A recognised name decides alone and the code page is not consulted: "eng" gives English even on
// a machine with code page 950. Any other name on that machine gives traditional Chinese.
THostLanguage HostLanguageOf(const AnsiString& name) {
  if (SameText(name, "CHS")) return THostLanguage::SimplifiedChinese;
  if (SameText(name, "CHT")) return THostLanguage::TraditionalChinese;
  if (SameText(name, "ENG")) return THostLanguage::English;
  switch (GetACP()) {
    case 950:
      return THostLanguage::TraditionalChinese;
    case 437:
      return THostLanguage::English;
    default:
      return THostLanguage::SimplifiedChinese;
  }
}

WideString HostMessageText(const AnsiString& msgType, const AnsiString& msgId, THostLanguage language) {
  // Only the type is upper-cased and the id must match exactly: "e" and "000036" form "E000036",
  // while "36" would find nothing because leading zeros are not added.
  const AnsiString code = UpperCase(msgType) + msgId;
  // The table is searched from the top and the first match is returned, so a second row with the
  // same code would never be reached. Rows may stand in any order.
  for (const TMessageText& message : Messages)
    if (code == message.Code) return Utf8ToWide(TextIn(message, language));
  // An unknown code is not an error for the caller. The text repeats both parts as they were
  // given, so "x" and "1" answer "Message x;1 is not in the message table".
  return Utf8ToWide("Message " + msgType + ";" + msgId + " is not in the message table");
}
