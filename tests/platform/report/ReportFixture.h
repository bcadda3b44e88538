#pragma once
// A report on a form-like root with client data sets opened on data
// packets, and a recorder that logs the band events in the order they run.
#include <functional>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/report/QRBands.h"
#include "platform/report/QuickRep.h"

struct TReportFixture {
  TReportFixture();
  ~TReportFixture();
  // Text columns named by names, one row per vector.
  TClientDataSet* DataSet(const AnsiString& name, const std::vector<const char16_t*>& names,
                          const std::vector<std::vector<AnsiString>>& rows);
  template <class T>
  T* Band(const AnsiString& name, int height, TQRBandType type = rbTitle) {
    T* band = New<T>(Root);
    band->SetName(name);
    band->SetParent(Report);
    band->SetHeight(height);
    band->SetWidth(700);
    if constexpr (std::is_same_v<T, TQRBand>) band->SetBandType(type);
    band->BeforePrint = TQRBandBeforePrintEvent::Bind<&TReportFixture::Before>(this);
    return band;
  }
  void Before(TQRCustomBand* sender, bool& printBand);
  void StartPage(TQuickRep* sender);

  TComponent* Root;
  TQuickRep* Report;
  std::vector<std::string> Log;
  // Runs inside a band's BeforePrint after it is logged.
  std::function<void(TQRCustomBand*, bool&)> OnBand;
};
