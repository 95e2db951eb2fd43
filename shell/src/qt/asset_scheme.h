#pragma once
#include <QWebEngineUrlSchemeHandler>
#include <string>

#include "embedded/asset_table.h"

namespace quillory::fw {

inline constexpr char kScheme[] = "quillory";
inline constexpr char kHost[] = "app";

// Registers the scheme; must run before the QApplication exists.
void register_asset_scheme();

// Serves the embedded page; every HTML page carries the content security policy.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  AssetSchemeHandler(AssetTable assets, std::string policy, QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  AssetTable assets_;
  std::string policy_;
};

}  // namespace quillory::fw
