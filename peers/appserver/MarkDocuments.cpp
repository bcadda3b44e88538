/*
 * Looks up one picture by its mark text for a signed-in session.
 */
#include "peers/appserver/MarkDocuments.h"

#include "peers/appserver/ServerText.h"

int GetMarkDocument(TServerSession& session, const Variant& key, Variant& result) {
  session.RequireSignedIn();
  const AnsiString mark = Utf8Of(key.Deref());
  // An empty mark skips the query and is answered like a mark without a picture.
  TRowSet rows = mark.empty()
                     ? TRowSet{}
                     : session.Query("SELECT MA002, MA003 FROM $$DOCMA WHERE MA001 = ?", {WideVariant(mark)}, 1);
  if (rows.Rows.empty()) {
    result = Variant::Null();
    return 0;
  }
  result = VarArrayOf({rows.Rows[0][0], rows.Rows[0][1]});
  return 1;
}
