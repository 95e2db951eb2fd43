/*
 * Serves the embedded assets over the program's own URL scheme. The scheme is registered first.
 * Each GET for the app host is looked up in the asset table and answered with a MIME type taken
 * from the path's suffix. HTML gets the content security policy through with_policy.
 */
#include "qt/asset_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "framework/content_policy.h"

namespace quillory::fw {
namespace {

QByteArray mime_type(const std::string& path) {
  // The suffix match is case-sensitive, and any other suffix falls back to
  // application/octet-stream.
  auto ends_with = [&path](std::string_view suffix) { return path.ends_with(suffix); };
  if (ends_with(".html")) return "text/html";
  if (ends_with(".js")) return "text/javascript";
  if (ends_with(".css")) return "text/css";
  if (ends_with(".woff2")) return "font/woff2";
  if (ends_with(".png")) return "image/png";
  if (ends_with(".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace

void register_asset_scheme() {
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure: the page keeps its secure context (Web Crypto); CORS: module scripts load.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

AssetSchemeHandler::AssetSchemeHandler(AssetTable assets, std::string policy, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), assets_(assets), policy_(std::move(policy)) {}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  // Other methods and other hosts are denied before any lookup.
  if (job->requestMethod() != "GET" || url.host() != kHost) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const std::string path = url.path().isEmpty() ? "/index.html" : url.path().toStdString();
  auto bytes = lookup_asset(assets_, path);
  if (!bytes) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  const QByteArray mime = mime_type(path);
  if (mime == "text/html") bytes = with_policy(std::move(*bytes), policy_);
  // The buffer is parented to the job, so it is freed together with the job.
  auto* buffer = new QBuffer(job);
  buffer->setData(QByteArray::fromStdString(*bytes));
  job->reply(mime, buffer);
}

}  // namespace quillory::fw
