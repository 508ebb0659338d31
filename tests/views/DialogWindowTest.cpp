#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "QmlDialogs.h"
#include "TestSupport.h"
#include "WindowCommands.h"
#include "WindowFixture.h"
#include "WindowProgram.h"
#include "WindowShots.h"
#include "flows/MarkdownExport.h"
#include "model/TranscriptFormatter.h"
#include "stores/AppState.h"
#include "stores/ErrorQueue.h"
#include "stores/LibraryStore.h"
#include "stores/Notices.h"
#include "texts/SessionText.h"
#include "theme/Theme.h"

using namespace brinquell;
namespace fs = std::filesystem;

// The dialogs of the real window as the user meets them: requests wait their turn and each
// answers its own caller, questions take any number of buttons, the window's own chooser is
// readable, German and works from the keyboard, and the sheets get their value.
// A folder is listed on a worker: on a busy machine that outlasts the default wait.
constexpr int kListingTimeout = 30000;

class DialogWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<WindowProgram> program_;
    fs::path downloads_;
    std::vector<std::string> exportIds_;

    QQuickWindow* window() { return program_->window(); }

    // Popups and the rows of views are found through the item tree, not the object tree.
    static QQuickItem* findItem(QQuickItem* root, const QString& name) {
        for (auto* child : root->childItems()) {
            if (child->objectName() == name) return child;
            if (auto* found = findItem(child, name)) return found;
        }
        return nullptr;
    }

    template <typename T = QObject>
    T* find(const char* name) {
        QObject* o = window()->findChild<QObject*>(QLatin1String(name));
        if (!o) o = window()->contentItem()->findChild<QObject*>(QLatin1String(name));
        if (!o) o = findItem(window()->contentItem(), QLatin1String(name));
        return qobject_cast<T*>(o);
    }

    void type(const QString& text) {
        for (QChar c : text) QTest::keyClick(window(), c.toLatin1());
    }

    QPoint centre(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void click(const char* name) {
        auto* item = find<QQuickItem>(name);
        QVERIFY2(item && item->isVisible(), name);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item));
    }

    bool open(const char* name) {
        auto* o = find(name);
        return o && o->property("opened").toBool();
    }

    // The chooser's list once its folder is read (null when it is not).
    QQuickItem* chooserList() {
        auto* chooser = find("fileChooser");
        auto* list = find<QQuickItem>("chooserList");
        if (!chooser || !list) return nullptr;
        if (!QTest::qWaitFor([&] { return chooser->property("listed").toBool(); }, 10000)) return nullptr;
        return list;
    }

    QStringList listedNames() {
        QStringList names;
        auto* list = chooserList();
        if (!list) return names;
        auto* rows = list->property("contentItem").value<QQuickItem*>();
        for (auto* row : rows->childItems()) {
            const QVariant name = row->property("fileName");
            if (name.isValid() && row->isVisible()) names << name.toString();
        }
        names.sort();
        return names;
    }

    // Asks for a place to save in the Downloads folder, with "x.md" proposed, and types `name`
    // over it in the save form, then Return; the answer lands in `chosen`.
    void saveAs(const QString& name, const QStringList& nameFilters, std::optional<std::optional<fs::path>>& chosen) {
        Dialogs::SaveRequest request;
        request.title = QStringLiteral("Sichern");
        request.folder = downloads_;
        request.suggestedName = QStringLiteral("x.md");
        request.nameFilters = nameFilters;
        program_->dialogs().chooseToSave(request, [&chosen](std::optional<fs::path> p) { chosen = p; });
        QTRY_VERIFY(open("fileChooser"));
        QTRY_VERIFY_WITH_TIMEOUT(find<QQuickItem>("chooserName")->hasActiveFocus(), kListingTimeout);
        QTest::keySequence(window(), QKeySequence::SelectAll);
        type(name);
        QTest::keyClick(window(), Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());
        downloads_ = base_->path() / "home" / "Downloads";
        exportIds_ = test::writeClaudeAIExport(downloads_ / "claude-export", 1, "Aus dem Download");
        test::writeFile(downloads_ / "data-2026-12-01.zip", "PK");
        test::writeFile(downloads_ / "einkaufsliste.txt", "Milch");

        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QTRY_VERIFY_WITH_TIMEOUT(!program_->library().isLoading(), 60000);
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QVERIFY(!program_->dialogs().desktopChooser());
    }

    void cleanupTestCase() { program_.reset(); }

    // A question, a chooser and a message asked at once come one after the other; each answer
    // reaches its own caller, and the fourth button of a question is there and answers 3.
    void requestsWaitTheirTurnAndEachAnswersItsCaller() {
        auto& dialogs = program_->dialogs();
        std::optional<std::optional<int>> answer;
        std::optional<std::optional<fs::path>> chosen;
        bool closed = false;
        dialogs.ask({QStringLiteral("Sammlung"), QStringLiteral("Was soll mit dem Chat geschehen?"),
                     {QStringLiteral("Behalten"), QStringLiteral("Ersetzen"), QStringLiteral("Beide"),
                      QStringLiteral("Verwerfen")}},
                    [&](std::optional<int> a) { answer = a; });
        Dialogs::OpenRequest request;
        request.title = QStringLiteral("Ordner wählen");
        request.folder = downloads_;
        request.files = false;
        request.folders = true;
        dialogs.chooseToOpen(request, [&](std::optional<fs::path> p) { chosen = p; });
        dialogs.showMessage(QStringLiteral("Fertig"), QStringLiteral("Alles erledigt."), [&] { closed = true; });

        QTRY_VERIFY(open("questionDialog"));
        QVERIFY(!open("fileChooser"));
        click("questionButton3");
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<int>(3));

        // The chooser for folders alone: the folders only, the selected one is chosen.
        QTRY_VERIFY(open("fileChooser"));
        QTRY_COMPARE(listedNames(), QStringList{QStringLiteral("claude-export")});
        QVERIFY(!find<QQuickItem>("chooserOpen")->isVisible());
        QTest::keyClick(window(), Qt::Key_Down);
        click("chooserChooseFolder");
        QTRY_VERIFY(chosen.has_value());
        QCOMPARE(*chosen, std::optional<fs::path>(downloads_ / "claude-export"));

        // The message: Return answers its one button.
        QTRY_VERIFY(open("questionDialog"));
        QTRY_VERIFY(find<QQuickItem>("questionButton0") && find<QQuickItem>("questionButton0")->hasActiveFocus());
        QVERIFY(!find<QQuickItem>("questionButton1"));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(closed);
        QTRY_VERIFY(!open("questionDialog"));
    }

    void escapeDismissesAQuestion() {
        std::optional<std::optional<int>> answer;
        program_->dialogs().ask({QString(), QStringLiteral("Wirklich?"), {QStringLiteral("Ja"), QStringLiteral("Nein")}},
                                [&](std::optional<int> a) { answer = a; });
        QTRY_VERIFY(open("questionDialog"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!answer->has_value());
    }

    // The import through the window's own chooser, from the keyboard alone: into the unpacked
    // export's folder, down to its conversations.json, Return.
    void theImportChooserWorksFromTheKeyboard() {
        program_->commands().importExport();
        QTRY_VERIFY(open("fileChooser"));
        QTRY_COMPARE_WITH_TIMEOUT(listedNames(),
                                  (QStringList{QStringLiteral("claude-export"), QStringLiteral("data-2026-12-01.zip")}),
                                  kListingTimeout);
        QCOMPARE(find("chooserPath")->property("text").toString(), QString::fromStdString(downloads_.string()));
        auto* filter = find<QQuickItem>("chooserFilter");
        QVERIFY(filter->isVisible());
        QVERIFY(filter->property("text").toString().contains(QStringLiteral("(*.zip *.json)")));
        QVERIFY(!filter->property("truncated").toBool());
        QCOMPARE(find("chooserCancel")->property("text").toString(), QStringLiteral("Abbrechen"));
        QVERIFY(!find<QQuickItem>("chooserOpen")->isEnabled());  // nothing selected yet

        QTest::keyClick(window(), Qt::Key_Down);
        QTRY_VERIFY(find<QQuickItem>("chooserOpen")->isEnabled());
        shoot();

        QTest::keyClick(window(), Qt::Key_Return);  // the folder opens
        QTRY_VERIFY(find("chooserPath")->property("text").toString().endsWith(QStringLiteral("claude-export")));
        QTRY_VERIFY_WITH_TIMEOUT(listedNames().contains(QStringLiteral("conversations.json")), kListingTimeout);
        QVERIFY(open("fileChooser"));
        auto* list = chooserList();
        QVERIFY(list);
        auto currentName = [&] {
            auto* row = list->property("currentItem").value<QQuickItem*>();
            return row ? row->property("fileName").toString() : QString();
        };
        for (int i = 0; i < list->property("count").toInt() && currentName() != QLatin1String("conversations.json"); ++i)
            QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(currentName(), QStringLiteral("conversations.json"));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(!open("fileChooser"));
        QTRY_VERIFY_WITH_TIMEOUT(program_->library().conversations().count(exportIds_[0]), 60000);
        QVERIFY(program_->library().lastError().isEmpty());
    }

    // A click on a row hands the keys to the list: after "↑" was clicked, Return opens the
    // file clicked instead of going up once more.
    void aClickOnARowGivesTheListTheKeys() {
        std::optional<std::optional<fs::path>> chosen;
        Dialogs::OpenRequest request;
        request.folder = downloads_ / "claude-export";
        request.nameFilters = {QStringLiteral("ZIP-Archiv oder JSON (*.zip *.json)")};
        program_->dialogs().chooseToOpen(request, [&](std::optional<fs::path> p) { chosen = p; });
        QTRY_VERIFY(open("fileChooser"));
        QTRY_VERIFY_WITH_TIMEOUT(listedNames().contains(QStringLiteral("conversations.json")), kListingTimeout);
        click("chooserUp");
        QTRY_COMPARE(find("chooserPath")->property("text").toString(), QString::fromStdString(downloads_.string()));
        QTRY_VERIFY(listedNames().contains(QStringLiteral("data-2026-12-01.zip")));
        QQuickItem* zip = nullptr;
        for (auto* row : chooserList()->property("contentItem").value<QQuickItem*>()->childItems())
            if (row->property("fileName").toString() == QLatin1String("data-2026-12-01.zip")) zip = row;
        QVERIFY(zip);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(zip));
        QTRY_VERIFY(chooserList()->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(chosen.has_value());
        QCOMPARE(*chosen, std::optional<fs::path>(downloads_ / "data-2026-12-01.zip"));
    }

    // The save form writes the type it names: a name typed without the type's extension gets
    // it; a name with it keeps it.
    void aNameWithoutAnExtensionGetsTheType_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("no extension") << "plain" << "plain.md";
        QTest::newRow("a trailing dot") << "entwurf." << "entwurf.md";
        QTest::newRow("a version number") << "notes v1.2" << "notes v1.2.md";
        QTest::newRow("another extension") << "notiz.txt" << "notiz.txt.md";
        QTest::newRow("the extension") << "notiz.MD" << "notiz.MD";
        QTest::newRow("a path") << "claude-export/unterwegs" << "claude-export/unterwegs.md";
        // clang-format on
    }

    void aNameWithoutAnExtensionGetsTheType() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        std::optional<std::optional<fs::path>> chosen;
        saveAs(typed, {QStringLiteral("Markdown (*.md)")}, chosen);
        QCOMPARE(find("chooserFilter")->property("text").toString(), QStringLiteral("Dateitypen: Markdown (*.md)"));
        QTRY_VERIFY(chosen.has_value());
        QCOMPARE(*chosen, std::optional<fs::path>(downloads_ / written.toStdString()));
    }

    // Cancelling the chooser in any way answers its caller with nothing.
    void cancellingTheChooserAnswersNothing() {
        std::optional<std::optional<fs::path>> chosen;
        Dialogs::OpenRequest request;
        request.folder = downloads_;
        program_->dialogs().chooseToOpen(request, [&](std::optional<fs::path> p) { chosen = p; });
        QTRY_VERIFY(open("fileChooser"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(chosen.has_value());
        QVERIFY(!chosen->has_value());
    }

    // The save form of the window's own chooser, from the keyboard: the proposed name ready to
    // be typed over and "Sichern". Saving over a file asks first, with "Abbrechen" as the
    // default: cancelling keeps the file and the chooser; "Ersetzen" writes, and the window
    // says which file was saved.
    void savingOverAFileAsksAndCancelKeepsIt() {
        const fs::path target = downloads_ / "bericht.md";
        test::writeFile(target, "alt");
        auto conversation = program_->library().conversation(fixture_.chatId);
        QVERIFY(conversation);
        std::vector<fs::path> written;
        auto save = [&] {
            MarkdownExport::save(program_->dialogs(), program_->errors(), conversation, downloads_,
                                 [&](const fs::path& file) { written.push_back(file); });
        };
        auto* name = find<QQuickItem>("chooserName");

        save();
        QTRY_VERIFY(open("fileChooser"));
        QVERIFY(find<QQuickItem>("chooserSave")->isVisible());
        QCOMPARE(find("chooserSave")->property("text").toString(), QStringLiteral("Sichern"));
        QVERIFY(!find<QQuickItem>("chooserOpen")->isVisible());
        QTRY_VERIFY(name->hasActiveFocus());
        const QString proposed = MarkdownExport::proposedName(conversation->title);
        QCOMPARE(name->property("text").toString(), proposed);
        QCOMPARE(name->property("selectedText").toString(), proposed.chopped(3));  // the stem, to type over

        QTest::keySequence(window(), QKeySequence::SelectAll);
        type(QStringLiteral("bericht.md"));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(open("replaceQuestion"));
        QVERIFY(find("replaceQuestion")->property("title").toString().contains(QStringLiteral("„bericht.md“")));
        test::shootWindow(*program_, QStringLiteral("save-dialog"), [&](const QImage& image, ColorScheme scheme) {
            // The question on the theme's card, in either scheme.
            auto* ground = find("replaceQuestion")->property("background").value<QQuickItem*>();
            const QPointF inside = ground->mapToScene(QPointF(ground->width() - 6, 6));
            QVERIFY(test::nearColor(test::pixelAt(image, inside), test::paletteColor("card", scheme), 6));
        });
        QTest::keyClick(window(), Qt::Key_Return);  // the default: "Abbrechen"
        QTRY_VERIFY(!open("replaceQuestion"));
        QVERIFY(open("fileChooser"));
        QCOMPARE(test::readFile(target), std::string("alt"));
        QVERIFY(written.empty());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!open("fileChooser"));
        QCoreApplication::processEvents();
        QCOMPARE(test::readFile(target), std::string("alt"));
        QVERIFY(written.empty());

        // Through the transcript header's "Markdown", with the whole path typed: "Ersetzen"
        // writes, and the window says which file was saved.
        program_->appState().setSelectedConversationId(QString::fromStdString(fixture_.chatId));
        QQuickItem* markdown = nullptr;
        QTRY_VERIFY((markdown = find<QQuickItem>("markdownButton")) && markdown->isVisible() && markdown->isEnabled());
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(markdown));
        QTRY_VERIFY(open("fileChooser"));
        QTRY_VERIFY(name->hasActiveFocus());
        QTest::keySequence(window(), QKeySequence::SelectAll);
        type(QString::fromStdString(target.string()));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(open("replaceQuestion"));
        auto* replace = findItem(find("replaceQuestion")->property("contentItem").value<QQuickItem*>(),
                                 QStringLiteral("questionButton1"));
        QVERIFY(replace);
        QCOMPARE(replace->property("text").toString(), QStringLiteral("Ersetzen"));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(replace));
        QTRY_VERIFY(!open("fileChooser"));
        QTRY_COMPARE(test::readFile(target), TranscriptFormatter::format(*conversation));
        QTRY_COMPARE(program_->notices().current(),
                     "„" + SessionText::isolated(QStringLiteral("bericht.md")) + "“ gesichert");
        program_->appState().setSelectedConversationId(std::nullopt);
    }

    // A name in a folder that does not exist, or the name of a folder: the chooser says so and
    // stays open, nothing is written or made; typing clears the message.
    void aNameThatLeadsNowhereIsToldAndTheChooserStays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing folder") << QStringLiteral("nosuchdir/x.md")
                                        << QStringLiteral("Den Ordner „%1“ gibt es nicht.")
                                               .arg(QString::fromStdString((downloads_ / "nosuchdir").string()));
        QTest::newRow("a folder") << QStringLiteral("claude-export")
                                  << QStringLiteral("„claude-export“ ist ein Ordner. Bitte einen Dateinamen eingeben.");
    }

    void aNameThatLeadsNowhereIsToldAndTheChooserStays() {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        std::optional<std::optional<fs::path>> chosen;
        saveAs(name, {}, chosen);
        QTRY_VERIFY(find<QQuickItem>("chooserProblem")->isVisible());
        QCOMPARE(find("chooserProblemText")->property("text").toString(), problem);
        QVERIFY(open("fileChooser"));
        QVERIFY(!chosen.has_value());
        QVERIFY(!fs::exists(downloads_ / "nosuchdir"));
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTRY_VERIFY(!find<QQuickItem>("chooserProblem")->isVisible());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(chosen.has_value());
        QVERIFY(!chosen->has_value());
    }

    // A path typed into the path line, taken by Return or by the default button: a file is
    // chosen (in the save form its folder and name are saved to), a folder is shown, "~" is the
    // home folder, a path without a leading "/" starts in the folder shown, and a place that is
    // not there is told while the chooser stays.
    void aTypedPathIsTaken_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("press");   // the key or the button that takes it
        QTest::addColumn<QString>("chosen");  // below Downloads; empty: the chooser stays
        QTest::addColumn<QString>("shown");   // the folder then shown, below the home folder
        QTest::addColumn<QString>("problem");
        // clang-format off
        QTest::newRow("a file from the home folder") << false << "~/Downloads/data-2026-12-01.zip" << "Return" << "data-2026-12-01.zip" << "" << "";
        QTest::newRow("a file by its whole path") << false << "%1/data-2026-12-01.zip" << "chooserOpen" << "data-2026-12-01.zip" << "" << "";
        QTest::newRow("a file below the folder shown") << false << "claude-export/conversations.json" << "Return" << "claude-export/conversations.json" << "" << "";
        QTest::newRow("a folder") << false << "~/Downloads/claude-export" << "Return" << "" << "Downloads/claude-export" << "";
        QTest::newRow("a folder by the button") << false << "~/Downloads/claude-export/" << "chooserOpen" << "" << "Downloads/claude-export" << "";
        QTest::newRow("the home folder") << false << "~" << "Return" << "" << "~" << "";
        QTest::newRow("a file that is not there") << false << "~/Downloads/fehlt.zip" << "Return" << "" << "Downloads" << "„%1/fehlt.zip“ gibt es nicht.";
        QTest::newRow("a folder that is not there") << false << "~/Downloads/weg/fehlt.zip" << "chooserOpen" << "" << "Downloads" << "Den Ordner „%1/weg“ gibt es nicht.";
        QTest::newRow("saving to a typed path") << true << "~/Downloads/claude-export/neu.md" << "Return" << "claude-export/neu.md" << "" << "";
        QTest::newRow("saving to a typed name without type") << true << "claude-export/neu" << "chooserSave" << "claude-export/neu.md" << "" << "";
        QTest::newRow("saving into a typed folder") << true << "claude-export" << "chooserSave" << "claude-export/x.md" << "" << "";
        QTest::newRow("saving where no folder is") << true << "weg/neu.md" << "Return" << "" << "Downloads" << "Den Ordner „%1/weg“ gibt es nicht.";
        // clang-format on
    }

    void aTypedPathIsTaken() {
        QFETCH(bool, saving);
        QFETCH(QString, typed);
        QFETCH(QString, press);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        QFETCH(QString, problem);
        const QString downloads = QString::fromStdString(downloads_.string());
        std::optional<std::optional<fs::path>> answer;
        auto answered = [&](std::optional<fs::path> p) { answer = p; };
        if (saving) {
            Dialogs::SaveRequest request;
            request.folder = downloads_;
            request.suggestedName = QStringLiteral("x.md");
            request.nameFilters = {QStringLiteral("Markdown (*.md)")};
            program_->dialogs().chooseToSave(request, answered);
        } else {
            Dialogs::OpenRequest request;
            request.folder = downloads_;
            request.nameFilters = {QStringLiteral("ZIP-Archiv oder JSON (*.zip *.json)")};
            program_->dialogs().chooseToOpen(request, answered);
        }
        QTRY_VERIFY(open("fileChooser"));
        QTRY_VERIFY(chooserList());
        auto* path = find<QQuickItem>("chooserPath");
        path->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(path->hasActiveFocus());
        QTest::keySequence(window(), QKeySequence::SelectAll);
        type(typed.contains(QLatin1String("%1")) ? typed.arg(downloads) : typed);
        if (press == QLatin1String("Return")) QTest::keyClick(window(), Qt::Key_Return);
        else click(press.toLatin1().constData());

        if (!chosen.isEmpty()) {
            QTRY_VERIFY(answer.has_value());
            QCOMPARE(*answer, std::optional<fs::path>(downloads_ / chosen.toStdString()));
            QTRY_VERIFY(!open("fileChooser"));
            return;
        }
        const fs::path home = downloads_.parent_path();
        const fs::path folder = shown == QLatin1String("~") ? home : home / shown.toStdString();
        QTRY_COMPARE(find("fileChooser")->property("shownFolder").toUrl(),
                     QUrl::fromLocalFile(QString::fromStdString(folder.string())));
        auto* told = find<QQuickItem>("chooserProblem");
        QTRY_COMPARE(told->isVisible(), !problem.isEmpty());
        if (problem.isEmpty()) {
            QCOMPARE(find("chooserPath")->property("text").toString(), QString::fromStdString(folder.string()));
        } else {
            QCOMPARE(find("chooserProblemText")->property("text").toString(), problem.arg(downloads));
            QCOMPARE(find("chooserPath")->property("text").toString(), typed);  // kept to be put right
        }
        QVERIFY(open("fileChooser"));
        QVERIFY(!answer.has_value());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!answer->has_value());
    }

    // A type matches in any case, in the list as in the save form's rule: a file saved as
    // "n3.MD" is listed among the Markdown files afterwards.
    void theListAndTheSaveFormKnowATypeInAnyCase() {
        const fs::path folder = base_->path() / "markdown";
        const QStringList filters{QStringLiteral("Markdown (*.md)")};
        const QUrl folderUrl = QUrl::fromLocalFile(QString::fromStdString(folder.string()));
        fs::create_directories(folder);
        for (const char* name : {"n3.MD", "n4.Md", "n5.md", "n6.txt"}) {
            const QUrl location = QmlDialogs::saveLocation(folderUrl, QString::fromLatin1(name), filters);
            test::writeFile(fs::path(location.toLocalFile().toStdString()), "# Notiz");
        }
        QVERIFY(fs::exists(folder / "n3.MD") && fs::exists(folder / "n6.txt.md"));
        std::optional<std::optional<fs::path>> answer;
        Dialogs::OpenRequest request;
        request.folder = folder;
        request.nameFilters = filters;
        program_->dialogs().chooseToOpen(request, [&](std::optional<fs::path> p) { answer = p; });
        QTRY_VERIFY(open("fileChooser"));
        QTRY_COMPARE_WITH_TIMEOUT(listedNames(),
                                  (QStringList{QStringLiteral("n3.MD"), QStringLiteral("n4.Md"),
                                               QStringLiteral("n5.md"), QStringLiteral("n6.txt.md")}),
                                  kListingTimeout);
        QVERIFY(!fs::exists(folder / "n6.txt"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(answer.has_value());
    }

    // The list's empty text tells a folder that holds nothing from one that holds nothing of
    // what may be chosen; a folder that is gone shows the nearest one above it, in the path
    // line and the list alike.
    void theChooserShowsAFolderThatIsThereAndSaysWhatItHolds_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("empty") << "leer" << false << "leer" << QStringLiteral("Dieser Ordner ist leer.");
        QTest::newRow("files only, choosing folders")
            << "nur-dateien" << false << "nur-dateien" << QStringLiteral("Dieser Ordner hat keine Unterordner.");
        QTest::newRow("files of another type")
            << "nur-dateien" << true << "nur-dateien" << QStringLiteral("Keine passende Datei in diesem Ordner.");
        QTest::newRow("gone") << "leer/weg/tiefer" << false << "leer" << QStringLiteral("Dieser Ordner ist leer.");
    }

    void theChooserShowsAFolderThatIsThereAndSaysWhatItHolds() {
        QFETCH(QString, folder);
        QFETCH(bool, files);
        QFETCH(QString, shown);
        QFETCH(QString, emptyText);
        const fs::path root = base_->path() / "waehlen";
        fs::create_directories(root / "leer");
        test::writeFile(root / "nur-dateien" / "notiz.txt", "x");
        std::optional<std::optional<fs::path>> chosen;
        Dialogs::OpenRequest request;
        request.folder = root / folder.toStdString();
        request.files = files;
        request.folders = !files;
        request.nameFilters = {QStringLiteral("ZIP-Archiv (*.zip)")};
        program_->dialogs().chooseToOpen(request, [&](std::optional<fs::path> p) { chosen = p; });
        QTRY_VERIFY(open("fileChooser"));
        QTRY_COMPARE(find("chooserPath")->property("text").toString(),
                     QString::fromStdString((root / shown.toStdString()).string()));
        QTRY_VERIFY(chooserList() && listedNames().isEmpty());
        auto* empty = find<QQuickItem>("chooserEmpty");
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->property("text").toString(), emptyText);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(chosen.has_value());
    }

    // The item sheets read their value as `value`; another request builds a fresh sheet.
    void aSheetGetsItsValueAndAFreshOneForAnotherRequest() {
        QQmlComponent sheet(&program_->engine());
        sheet.setData("import QtQuick\nRectangle {\n  objectName: \"handoverBody\"\n  property var value\n"
                      "  property string shownId: value ? value.id : \"\"\n}",
                      QUrl());
        QVERIFY2(sheet.isReady(), qPrintable(sheet.errorString()));
        window()->setProperty("handoverSheet", QVariant::fromValue(&sheet));

        auto& state = program_->appState();
        const auto first = HandoverRequest::make(HandoverKind::document, QString::fromStdString(fixture_.collectionId));
        state.setHandoverRequest(first);
        QTRY_VERIFY(find("handoverBody"));
        QPointer<QObject> body = find("handoverBody");
        QCOMPARE(body->property("shownId").toString(), first.idText());

        const auto second = HandoverRequest::make(HandoverKind::prompt, QString::fromStdString(fixture_.collectionId));
        state.setHandoverRequest(second);
        QTRY_VERIFY(body.isNull());
        QTRY_VERIFY(find("handoverBody"));
        QCOMPARE(find("handoverBody")->property("shownId").toString(), second.idText());

        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!state.handoverRequest());
        window()->setProperty("handoverSheet", QVariant());
    }

    // A sheet is as large as its body asks, never beyond the window less 80 on either axis (a
    // body higher than that keeps its height and the sheet scrolls it); a body that asks for
    // nothing gets up to 900 x 760.
    void aSheetTakesTheSizeItsBodyAsks_data() {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("fits") << QSize(500, 300) << QSize(1320, 860) << QSize(500, 300);
        QTest::newRow("nothing asked") << QSize(0, 0) << QSize(1320, 860) << QSize(900, 760);
        QTest::newRow("nothing asked, small window") << QSize(0, 0) << QSize(980, 620) << QSize(900, 540);
        // A body higher than the window keeps its height: the sheet scrolls it.
        QTest::newRow("too large") << QSize(2000, 1500) << QSize(1320, 860) << QSize(1240, 1500);
        QTest::newRow("too wide only") << QSize(1200, 400) << QSize(980, 620) << QSize(900, 400);
    }

    void aSheetTakesTheSizeItsBodyAsks() {
        QFETCH(QSize, asked);
        QFETCH(QSize, windowSize);
        QFETCH(QSize, shown);
        QQmlComponent sheet(&program_->engine());
        sheet.setData(QStringLiteral("import QtQuick\nItem {\n  objectName: \"handoverBody\"\n  property var value\n"
                                     "  implicitWidth: %1\n  implicitHeight: %2\n}")
                          .arg(asked.width())
                          .arg(asked.height())
                          .toUtf8(),
                      QUrl());
        QVERIFY2(sheet.isReady(), qPrintable(sheet.errorString()));
        window()->setProperty("handoverSheet", QVariant::fromValue(&sheet));
        window()->resize(windowSize);
        QTRY_COMPARE(window()->size(), windowSize);

        auto& state = program_->appState();
        state.setHandoverRequest(HandoverRequest::make(HandoverKind::document, QString::fromStdString(fixture_.collectionId)));
        QTRY_VERIFY(find("handoverBody"));
        auto* body = find<QQuickItem>("handoverBody");
        QTRY_COMPARE(body->size().toSize(), shown);

        state.setHandoverRequest(std::nullopt);
        QTRY_VERIFY(!find("handoverBody"));
        window()->setProperty("handoverSheet", QVariant());
        window()->resize(1320, 860);
        QTRY_COMPARE(window()->size(), QSize(1320, 860));
    }

private:
    void shoot() {
        test::shootWindow(*program_, QStringLiteral("import-dialog"), [&](const QImage& image, ColorScheme scheme) {
            // The list's ground and the selected row in the scheme's colours.
            auto* list = find<QQuickItem>("chooserList");
            const QPointF corner = list->mapToScene(QPointF(list->width() - 4, list->height() - 4));
            QVERIFY(test::nearColor(test::pixelAt(image, corner), test::paletteColor("background", scheme), 4));
            auto* row = list->property("currentItem").value<QQuickItem*>();
            const QPointF rowEnd = row->mapToScene(QPointF(row->width() - 3, row->height() / 2));
            QVERIFY(test::nearColor(test::pixelAt(image, rowEnd), test::paletteColor("selection", scheme), 4));
        });
    }
};

QTEST_MAIN(DialogWindowTest)
#include "DialogWindowTest.moc"
