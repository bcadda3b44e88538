#pragma once
// The workflow members of the server object. A request is the layouts'
// "<FormSet> <Form wfProgramID='' wfFormType='A' wfSheetNo ='1'
// wfParameter3='' wfParameter4=''/> ... </FormSet>"; the answers carry the
// sign-off rows of table WXSIGN (Schema.h) of each requested form that has
// any, in gate, branch and serial order. Forms without rows are left out.
#include "peers/appserver/ServerSession.h"

// [N, record 1, ..., record N]; a record is [program id, form type, sheet
// number, parameter 3, parameter 4, rows], rows a two-dimensional array
// [0..12, 0..rows-1] of texts: gate, branch, serial, role, received, signed,
// state, recipient id, recipient name, signer id, signer name, department
// and position, signer's title.
Variant GetWXData(TServerSession& session, const Variant& request);
// "<FormSet><Form wfFormType='A' wfSheetNo='1'>step||step||final</Form>...
// </FormSet>" without declaration; a step is gate, branch, signer, title,
// state, signing time and opinion joined by two blanks, the final item the
// state of the last step.
Variant GetWebserviceWXData(TServerSession& session, const Variant& request, const Variant& programCode);
