// Gallery pages of the preferences: the screen in its states (warehouses loaded or failed;
// recording a shortcut; a refused shortcut; each content size), the About window and the update alerts.
#include "GalleryPreferences.h"

#include "GalleryRegistry.h"
#include "backend/AuthManager.h"
#include "backend/Backend.h"
#include "backend/CatalogSessionTarget.h"
#include "backend/SessionSignOut.h"
#include "catalog/CatalogStore.h"
#include "platform/LoginItemService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "preferences/GlobalShortcutControl.h"
#include "preferences/HotKeyControl.h"
#include "preferences/PreferencesViewModel.h"
#include "preferences/ui/AboutView.h"
#include "preferences/ui/PreferencesView.h"
#include "preferences/ui/RecordingOverlay.h"
#include "preferences/ui/UpdateAlert.h"
#include "services/ConfigurationService.h"
#include "settings/UserSettings.h"

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// Five locations and no goods, written to disk by World as the cached catalogue. preferences()
// selects GBG with the name Göteborg, so that entry has to stay in step with the settings made
// there.
const char* catalogJson = R"({"version":1,"generated":"2026-01-01T00:00:00.000Z",
  "locations":[{"code":"STO","name":"Stockholm"},{"code":"GBG","name":"Göteborg"},{"code":"LUN","name":"Lund"},
               {"code":"MAL","name":"Malmö"},{"code":"osl","name":"oslo outlet"}],
  "groups":[],"classes":[],"items":[]})";

// AuthManager requires a session target. This one ignores both calls, so signing a user in or out
// leaves the two stores alone; world() starts the loaded one itself.
class NoCatalogue : public CatalogSessionTarget {
public:
    void start(const QString&, bool) override {}
    void stop() override {}
};

// Reports a fixed enabled state and does nothing when switched, so rendering a page never changes
// the login items of the machine it runs on.
class GalleryLoginItems : public LoginItemService {
public:
    std::optional<QString> enable() override { return std::nullopt; }
    std::optional<QString> disable() override { return std::nullopt; }
    bool isEnabled() const override { return true; }
};

// Refuses whatever it is given: activate("⌃⌥Space") returns the text "⌃⌥Space is in use by another
// program." A page shows that refusal only if it gets as far as activating a shortcut.
class GalleryHotKey : public HotKeyControl {
public:
    std::optional<QString> activate(const QString& shortcut) override {
        // The program's own text, so that the page shows it in the locale's language.
        return GlobalShortcutControl::tr("%1 is in use by another program.",
                                         "Shortcut row error; the argument is the recorded shortcut")
            .arg(shortcut);
    }
    void setSuspended(bool) override {}
};

// Everything a preferences screen needs, made once for the whole gallery. The catalogue comes from a
// cache file; the backend address points at a closed loopback port, so nothing leaves the machine.
struct World {
    // The members are already constructed when this body runs, so `folder` exists and the file can
    // be written into it. The write must stay ahead of the start() call in world(), which happens
    // after construction.
    World() {
        Backend::setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        QFile cache(folder.filePath(QStringLiteral("catalog.json")));
        if (cache.open(QIODevice::WriteOnly)) {
            cache.write(catalogJson);
        }
    }

    // Declared first because the settings and both stores below take paths inside it. Members are
    // destroyed in reverse order, so the directory is removed only after they are gone.
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("settings.conf"))};
    CatalogStore loadedStore{
        NotificationCenter::defaultCenter(),
        CatalogStore::Options{folder.filePath(QStringLiteral("catalog.json")), &defaults, 1h}};
    // Nothing here writes none.json and world() never starts this store, so the service built on
    // it has no warehouses to offer.
    CatalogStore emptyStore{
        NotificationCenter::defaultCenter(),
        CatalogStore::Options{folder.filePath(QStringLiteral("none.json")), &defaults, 1h}};
    ConfigurationService loaded{loadedStore};
    ConfigurationService failing{emptyStore};
    NoCatalogue noCatalogue;
    AuthManager auth{noCatalogue, NotificationCenter::defaultCenter(), [] {
                         return QDateTime::currentDateTimeUtc();
                     }};
    SessionSignOut signOut{auth};
    GalleryLoginItems loginItems;
    GalleryHotKey hotKey;
    bool started = false;
};

// The World is built on the first call, which comes from a page's build function or
// preferencesView(), not during static initialization. Later calls return the same instance, so
// pages share one session and one pair of stores.
World& world() {
    static World instance;
    if (!instance.started) {
        // Set before start(), so a call that came back here during the start would not start the
        // store twice.
        instance.started = true;
        instance.loadedStore.start(QStringLiteral("gallery"), true);
    }
    return instance;
}

// The defaults describe the plain loaded page, and each page names only what differs. Designated
// initializers must follow the declaration order, so `scale` comes before `email`.
struct ScreenState {
    bool loaded = true;
    bool recording = false;
    bool refusedShortcut = false;
    qreal scale = 1.0;
    QString email;
};

PreferencesView* makeView(UserSettings& settings, bool loaded, const QString& email,
                          std::function<void()> dismiss, QWidget* parent) {
    World& w = world();
    // The session is shared, so each call replaces the signed-in user for every view built on it.
    // Setting it each time keeps the long address of one page from carrying over to the next; an
    // empty `email` selects the usual one.
    w.auth.setCurrentUser(AppUser{email.isEmpty() ? QStringLiteral("anna.berg@example.com") : email, true});
    return new PreferencesView(PreferencesView::Services{settings, w.auth, w.signOut,
                                                         loaded ? w.loaded : w.failing, w.loginItems,
                                                         &w.hotKey},
                               std::move(dismiss), parent);
}

// The view and the settings it edits, deleted together.
QWidget* preferences(const ScreenState& state) {
    auto* host = new QWidget();
    auto* settings = new UserSettings(QStringLiteral("se"), QStringLiteral("GBG"), QStringLiteral("Göteborg"),
                                      QStringLiteral("⌃⌥S"), true, {}, std::nullopt, state.scale, host);
    auto* view = makeView(
        *settings, state.loaded, state.email, [] {}, host);
    if (state.recording) {
        view->viewModel().setRecording(true);
    }
    // Goes through the view model in the order of a user's steps: start recording, record a
    // combination other than the stored ⌃⌥S, then save. GalleryHotKey accepts no shortcut, which
    // is where the refusal comes from.
    if (state.refusedShortcut) {
        view->viewModel().setRecording(true);
        view->viewModel().recordShortcut(QStringLiteral("⌃⌥Space"));
        view->viewModel().saveSettings();
    }
    auto* layout = new QHBoxLayout(host);
    // Without margins the view fills the host, so the page size given at registration is the size
    // of the view.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return host;
}

// Loaded, and a recording overlay fully faded in.
bool settled(QWidget* host) {
    const auto* view = host->findChild<PreferencesView*>();
    // Asks whether loading has ended, not whether it succeeded, so the load-failed page can use
    // the same check.
    if (!view || view->viewModel().isLoading()) {
        return false;
    }
    // The effect matters only while recording: an opacity of 0.4, or no effect at all, then means
    // not ready, while a page that isn't recording passes regardless. The overlay itself is
    // dereferenced in both cases, so it must exist.
    const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(view->recordingOverlay()->graphicsEffect());
    return !view->viewModel().isRecording() || (fade && fade->opacity() >= 1.0);
}

// Fills in every field whatever the kind, so the three alerts differ only by `kind`.
QWidget* alert(AppUpdater::Result::Kind kind) {
    AppUpdater::Result result;
    result.kind = kind;
    result.currentVersion = QStringLiteral("1.0.0");
    result.latestVersion = QStringLiteral("1.1.0");
    result.releasePage = QUrl(QStringLiteral("https://tivora.kelmo.com/releases/1.1.0"));
    result.error = AppUpdater::tr("The update server answered with status %1.",
                                  "Update check failure; the argument is the HTTP status code")
                       .arg(503);
    QMessageBox* box = UpdateAlert::create(result);
    // The gallery deletes the widgets it builds. A box that also deleted itself on closing would
    // leave it with a dangling pointer.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    return box;
}

// The function is only stored during static initialization; the builders inside run later still,
// one per page. The braces fill Page by position: name, size, build, dark, ready.
const gallery::Registration pages([](gallery::Registry& registry) {
    const QSize layer(500, 850);
    registry.add({"preferences-loaded", layer, [] { return preferences({}); }, false, settled});
    registry.add({"preferences-loaded-dark", layer, [] { return preferences({}); }, true, settled});
    // At the smaller content sizes, which zoom the result list only: the same screen as the Large pages.
    for (const qreal scale : {0.7, 0.85}) {
        // Rounded rather than truncated, so a product just below a whole number still gives the
        // intended name: 0.85 becomes preferences-content-85.
        const QString name = QStringLiteral("preferences-content-%1").arg(qRound(scale * 100));
        // `scale` is captured by value because the builder outlives this loop iteration.
        registry.add({name, layer, [scale] { return preferences({.scale = scale}); }, false, settled});
        registry.add({name + QStringLiteral("-dark"), layer,
                      [scale] { return preferences({.scale = scale}); }, true, settled});
    }
    // Built exactly like preferences-loaded but without `settled`, since waiting for that would
    // carry the page past the loading state it is meant to show.
    registry.add({"preferences-loading", layer, [] {
                      return preferences({});
                  }});
    registry.add(
        {"preferences-load-failed", layer, [] { return preferences({.loaded = false}); }, false, settled});
    registry.add(
        {"preferences-recording", layer, [] { return preferences({.recording = true}); }, false, settled});
    registry.add({"preferences-recording-dark", layer, [] { return preferences({.recording = true}); }, true,
                  settled});
    registry.add({"preferences-shortcut-refused", layer,
                  [] { return preferences({.refusedShortcut = true}); }, false, settled});
    registry.add({"preferences-small-long-email", layer,
                  [] {
                      // The smallest scale together with a very long address shows how the screen
                      // copes with text wider than its row.
                      return preferences(
                          {.scale = 0.7,
                           .email = QStringLiteral(
                               "anna.margareta.berg-lindqvist.regional.manager@stores.kelmo.example.com")});
                  },
                  false, settled});
    registry.add({"about", {400, 500}, [] {
                      return new AboutView();
                  }});
    registry.add({"about-dark", {400, 500}, [] { return new AboutView(); }, true});
    // The empty size leaves the box at its size hint, so it follows the length of the text in each
    // language.
    registry.add({"update-available", {}, [] {
                      return alert(AppUpdater::Result::Kind::updateAvailable);
                  }});
    registry.add({"update-up-to-date", {}, [] {
                      return alert(AppUpdater::Result::Kind::upToDate);
                  }});
    registry.add({"update-failed", {}, [] {
                      return alert(AppUpdater::Result::Kind::failed);
                  }});
});

} // namespace

namespace tivora::gallery {

// The empty address selects the usual user, and this also resets the session shared with the other
// pages.
PreferencesView* preferencesView(UserSettings& settings, std::function<void()> dismiss, QWidget* parent) {
    return makeView(settings, true, QString(), std::move(dismiss), parent);
}

} // namespace tivora::gallery
