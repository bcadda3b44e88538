// The document server hands out the pictures the company keeps, as files of
// its own that only the owner may read, to the signed-in user only; a text
// mark or an unknown one gets no picture, and the files go with the object.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/office/DocumentServer.h"
#include "platform/office/MimeMessage.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"

namespace {

const AnsiString PngBytes("\x89PNG\r\n\x1a\n-picture-bytes", 24);

// Keeps one picture, under "LOGO"; knows nothing of the mark texts.
class TMarkStore : public TAutoObject {
 public:
  // The method takes a mark and an output by reference. It answers 1 with an array of picture type
  // and Base64 text, or 0 with Null for a mark it does not keep.
  TMarkStore() {
    Method("GetMarkDocument", 2, [](Args& a) {
      ++Calls;
      if (a[0].AsString() != "LOGO") {
        a[1].Deref() = Variant::Null();
        return Variant(int32_t{0});
      }
      a[1].Deref() = VarArrayOf({Variant(u"PNG"), Variant(AnsiToWide(Base64(PngBytes)))});
      return Variant(int32_t{1});
    });
  }
  // Static because the store is handed over inside a Variant and no test holds the object; SetUp
  // resets it for each test.
  static inline int Calls = 0;
};

// Registers the document server with a provider that names the signed-in user DS and supplies a
// fresh mark store, and unregisters it afterwards so that no later test inherits it.
class DocumentServerTest : public testing::Test {
 protected:
  void SetUp() override {
    TMarkStore::Calls = 0;
    RegisterDocumentServer([](AnsiString& user, Variant& appServer) {
      user = "DS";
      appServer = Variant(static_cast<IDispatch*>(new TMarkStore));
      return true;
    });
  }
  void TearDown() override { UnregisterAutomationClass(DocumentServerClass); }

  // Sends one request and returns the server's code, 0 on success and negative on refusal. The
  // array order is user, operation, mark and two further values; answer is filled by reference.
  static int CheckOut(Variant& server, const char* user, const AnsiString& mark, Variant& answer,
                      const char* operation = "R") {
    const Variant request = VarArrayOf({Variant(user), Variant(operation), Variant(mark), Variant("001"), Variant("")});
    return server.Call("CheckOut", {request, Variant::ByRef(answer)}).AsInteger();
  }
};

TEST_F(DocumentServerTest, AKeptPictureIsHandedOutAsAnOwnerOnlyFileThatGoesWithTheServer) {
  std::filesystem::path file;
  {
    // The inner block ends the server's life before the last checks, which expect its files to be
    // gone.
    Variant server = CreateOleObject(DocumentServerClass);
    Variant answer;
    ASSERT_EQ(CheckOut(server, "DS", "LOGO", answer), 0);
    ASSERT_TRUE(answer.IsArray());
    file = MapPath(answer[answer.LowBound()].AsString());
    AnsiString bytes;
    ASSERT_TRUE(ReadFileBytes(answer[answer.LowBound()].AsString(), bytes));
    EXPECT_EQ(bytes, PngBytes);
    EXPECT_EQ(file.extension(), ".png");
    // Two levels up is the temp folder, so the picture lies in a folder of its own, which can be
    // closed to others with mode 0700.
    EXPECT_EQ(file.parent_path().parent_path().string() + "/", MapPath(GetTempFolder()));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    Variant again;
    ASSERT_EQ(CheckOut(server, "DS", "LOGO", again), 0);
    EXPECT_NE(again[again.LowBound()].AsString(), answer[answer.LowBound()].AsString());
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST_F(DocumentServerTest, NoPictureForATextMarkAnUnknownMarkAnotherUserOrAnotherRequest) {
  Variant server = CreateOleObject(DocumentServerClass);
  struct TCase {
    const char* Why;
    const char* User;
    AnsiString Mark;
    const char* Operation;
  };
  // Each case changes one element of the request that succeeds above, so the refusal can be put
  // down to that element.
  for (const TCase& c : {TCase{"a text mark", "DS", "FRONT\r\nC/NO.: 1-UP", "R"},
                         TCase{"an unknown mark", "DS", "UNKNOWN", "R"}, TCase{"an empty mark", "DS", "", "R"},
                         TCase{"another user", "U001", "LOGO", "R"}, TCase{"another operation", "DS", "LOGO", "W"}}) {
    SCOPED_TRACE(c.Why);
    // A value the server would have to overwrite, which shows that a refusal leaves the output
    // alone.
    Variant answer("untouched");
    EXPECT_LT(CheckOut(server, c.User, c.Mark, answer, c.Operation), 0);
    EXPECT_EQ(answer.AsString(), "untouched");
  }
  Variant answer;
  EXPECT_LT(server.Call("CheckOut", {Variant("LOGO"), Variant::ByRef(answer)}).AsInteger(), 0);
}

TEST_F(DocumentServerTest, WithoutASessionEveryMarkPrintsAsItsText) {
  // The empty provider replaces the one from SetUp, so the store must not be asked at all.
  RegisterDocumentServer({});
  Variant server = CreateOleObject(DocumentServerClass);
  Variant answer;
  EXPECT_LT(CheckOut(server, "DS", "LOGO", answer), 0);
  EXPECT_EQ(TMarkStore::Calls, 0);
}

}  // namespace
