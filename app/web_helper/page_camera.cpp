#include "web_helper/page_camera.hpp"

#include <unistd.h>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace tessarine::app {

namespace {

bool is_page_scheme(const QString& scheme) { return scheme == "http" || scheme == "https"; }

// What a page may pull in besides its own address: never local files or other programs' schemes.
bool is_resource_scheme(const QString& scheme) {
  return is_page_scheme(scheme) || scheme == "data" || scheme == "blob" || scheme == "ws" ||
         scheme == "wss";
}

// Every request of the page's network service passes here, subresources included.
class SchemeGuard final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!is_resource_scheme(info.requestUrl().scheme())) info.block(true);
  }
};

// A page that shows nothing and asks nobody: no dialogs, windows or file choosers, and
// navigation (redirects included) only to web addresses.
class SilentPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
    return {};
  }
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool main_frame) override {
    const QString scheme = url.scheme();
    if (main_frame) return is_page_scheme(scheme);
    return is_resource_scheme(scheme) || scheme == "about";
  }
};

void lock_down(QWebEngineSettings* s) {
  using S = QWebEngineSettings;
  s->setAttribute(S::JavascriptCanOpenWindows, false);
  s->setAttribute(S::JavascriptCanAccessClipboard, false);
  s->setAttribute(S::JavascriptCanPaste, false);
  s->setAttribute(S::AllowWindowActivationFromJavaScript, false);
  s->setAttribute(S::LocalContentCanAccessFileUrls, false);
  s->setAttribute(S::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(S::PluginsEnabled, false);
  s->setAttribute(S::FullScreenSupportEnabled, false);
  s->setAttribute(S::ScreenCaptureEnabled, false);
  s->setAttribute(S::AllowGeolocationOnInsecureOrigins, false);
  s->setAttribute(S::WebRTCPublicInterfacesOnly, true);
  s->setAttribute(S::PlaybackRequiresUserGesture, true);
  s->setAttribute(S::NavigateOnDropEnabled, false);
  s->setAttribute(S::FocusOnNavigationEnabled, false);
  s->setAttribute(S::ShowScrollBars, false);
  s->setUnknownUrlSchemePolicy(S::DisallowUnknownUrlSchemes);
}

void refuse_requests(QWebEnginePage* page) {
  QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                   [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                     page->setFeaturePermission(origin, feature,
                                                QWebEnginePage::PermissionDeniedByUser);
                   });
  QObject::connect(page, &QWebEnginePage::fullScreenRequested,
                   [](QWebEngineFullScreenRequest r) { r.reject(); });
  QObject::connect(page, &QWebEnginePage::quotaRequested,
                   [](QWebEngineQuotaRequest r) { r.reject(); });
  QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested,
                   [](QWebEngineRegisterProtocolHandlerRequest r) { r.reject(); });
  QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested,
                   [](QWebEngineFileSystemAccessRequest r) { r.reject(); });
  QObject::connect(page, &QWebEnginePage::selectClientCertificate,
                   [](QWebEngineClientCertificateSelection s) { s.selectNone(); });
  QObject::connect(page, &QWebEnginePage::authenticationRequired,
                   [](const QUrl&, QAuthenticator* a) { *a = QAuthenticator(); });
  QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired,
                   [](const QUrl&, QAuthenticator* a, const QString&) { *a = QAuthenticator(); });
  QObject::connect(page, &QWebEnginePage::certificateError,
                   [](const QWebEngineCertificateError& e) {
                     const_cast<QWebEngineCertificateError&>(e).rejectCertificate();
                   });
}

class PageCamera final : public QObject {
 public:
  PageCamera(const PageShotRequest& request, std::function<void(QImage)> done)
      : done_(std::move(done)) {
    profile_ = new QWebEngineProfile();  // no storage name: off the record, nothing kept
    profile_->setUrlRequestInterceptor(&guard_);
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* d) { d->cancel(); });

    view_ = new QWebEngineView();
    page_ = new SilentPage(profile_);
    auto* page = page_;
    lock_down(page->settings());
    refuse_requests(page);
    view_->setPage(page);
    // Laid out and rendered at full size, but never mapped on a screen nor focused.
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    view_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->resize(request.size);
    view_->show();

    QObject::connect(page, &QWebEnginePage::loadFinished, this,
                     [this, settle_ms = request.settle_ms](bool ok) {
                       if (!ok) return finish(QImage());
                       QTimer::singleShot(settle_ms, this, [this] { snap(); });
                     });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, this,
                     [this] { finish(QImage()); });
    QTimer::singleShot(request.deadline_ms, this, [this] { snap(); });
    QTimer::singleShot(request.watchdog_ms, this, [this] { finish(QImage()); });

    // At quit nobody waits for the picture any more: stop, without a result.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
      if (done_) release();
    });

    page->load(request.url);
  }

  ~PageCamera() override {
    // The profile must outlive its page, and the page its view.
    delete view_;
    delete page_;
    delete profile_;
  }

 private:
  void snap() {
    if (snapped_ || !done_) return;
    snapped_ = true;
    QImage picture = view_->grab().toImage();
    finish(picture.isNull() || picture.width() == 0 || picture.height() == 0 ? QImage() : picture);
  }

  // Delivers the result at most once; the first of snapshot, failure and watchdog decides.
  void finish(QImage picture) {
    if (!done_) return;
    std::function<void(QImage)> done = std::move(done_);
    release();
    done(std::move(picture));
  }

  // Stops the page and lets the view go; the object itself goes once control is back in the
  // event loop, as this may run inside one of the page's own signals.
  void release() {
    done_ = nullptr;
    page_->disconnect(this);
    page_->triggerAction(QWebEnginePage::Stop);
    view_->hide();
    deleteLater();
  }

  std::function<void(QImage)> done_;
  SchemeGuard guard_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
  QWebEnginePage* page_ = nullptr;
  bool snapped_ = false;
};

}  // namespace

void prepare_page_camera() {
  // The engine's sandbox cannot start for the root user; there only, it runs without one.
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // Pages are always photographed in their light appearance.
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.contains("preferredColorScheme")) {
    flags += flags.isEmpty() ? "" : " ";
    flags += "--blink-settings=preferredColorScheme=1";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void photograph(const PageShotRequest& request, std::function<void(QImage)> done) {
  new PageCamera(request, std::move(done));  // deletes itself once finished
}

}  // namespace tessarine::app
