// The Markdown building blocks of the transcript in a gallery window over one fixture answer:
// every kind of block and the attachment chips shown and grabbed light and dark into
// transcript-gallery-light.png and transcript-gallery-dark.png; the code block's copy button puts
// exactly the code on the clipboard and confirms with "Kopiert" until its reset runs; an answer's
// icon bar, context menu and named accessibility actions star, collect and copy the row; an
// activity group shows its last thumbnails and "+N", and opens into its calls.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <optional>
#include <vector>

#include "TestImages.h"
#include "WindowProgram.h"
#include "WindowShots.h"
#include "model/ImageStore.h"
#include "models/TranscriptModel.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"
#include "stores/RowViewState.h"
#include "stores/Settings.h"
#include "texts/SessionText.h"
#include "theme/DateFormat.h"
#include "theme/Theme.h"
#include "transcript/RowActions.h"

using namespace brinquell;

namespace {

void collect(QQuickItem* in, const QString& name, QList<QQuickItem*>& out) {
    for (QQuickItem* child : in->childItems()) {
        if (child->objectName() == name && child->isVisible()) out.append(child);
        collect(child, name, out);
    }
}

// Items in the order they stand in the window, top to bottom.
QList<QQuickItem*> itemsNamed(QQuickWindow* window, const QString& name) {
    QList<QQuickItem*> found;
    collect(window->contentItem(), name, found);
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found;
}

QQuickItem* itemNamed(QQuickItem* in, const QString& name) {
    QList<QQuickItem*> found;
    collect(in, name, found);
    return found.isEmpty() ? nullptr : found.first();
}

std::string logLines(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += (i > 1 ? "\n" : "") + ("Zeile " + std::to_string(i) + ": Sitzung gesichert");
    return out;
}

ToolCall call(std::string name, std::string summary, std::optional<std::string> output = std::nullopt,
              std::optional<std::vector<std::string>> images = std::nullopt, bool error = false) {
    ToolCall c;
    c.id = "t-" + summary;
    c.name = std::move(name);
    c.summary = std::move(summary);
    c.output = std::move(output);
    c.images = std::move(images);
    c.isError = error;
    return c;
}

// The conversation of the gallery's transcript: a typed prompt with an attachment, an automated
// prompt, and an answer: its text (row "a1#0"), a group of screenshots ("a1#a1") and a group of
// thinking and two calls ("a1#a4", after the text "a1#3").
std::shared_ptr<const Conversation> galleryConversation(const QStringList& images) {
    auto c = std::make_shared<Conversation>();
    c->id = "c-umzug";
    c->title = "Umzug";
    ChatMessage typed;
    typed.id = "prompt-2";
    typed.role = ChatRole::user;
    typed.blocks.push_back(MessageBlock::makeText("Zieh die Sitzungen bitte nach `~/.archiv` um – **ohne** die alten zu löschen."));
    typed.blocks.push_back(MessageBlock::makeAttachment("liste.txt", std::string("a.jsonl\nb.jsonl")));
    ChatMessage automated;
    automated.id = "prompt-3";
    automated.role = ChatRole::user;
    automated.automated = AutomatedOrigin{AutomatedOrigin::Kind::scheduled, std::string("Nachtsicherung")};
    automated.blocks.push_back(MessageBlock::makeText("Sichere alle neuen Sitzungen."));
    ChatMessage answer;
    answer.id = "a1";
    answer.role = ChatRole::assistant;
    answer.date = Date::fromUnix(double(QDateTime(QDate(2026, 12, 15), QTime(14, 30)).toSecsSinceEpoch()));
    std::vector<std::string> names;
    for (const QString& n : images) names.push_back(n.toStdString());
    answer.blocks.push_back(MessageBlock::makeText("Die Sitzungen liegen jetzt unter `~/.archiv`."));
    answer.blocks.push_back(MessageBlock::makeTool(call("screenshot", "Fenster", std::nullopt,
                                                        std::vector<std::string>(names.begin(), names.begin() + 2))));
    answer.blocks.push_back(MessageBlock::makeTool(call("screenshot", "Dialog", std::nullopt,
                                                        std::vector<std::string>(names.begin() + 2, names.end()))));
    answer.blocks.push_back(MessageBlock::makeText("Dann räume ich auf."));
    answer.blocks.push_back(MessageBlock::makeThinking("Erst die Größen prüfen, dann kopieren."));
    answer.blocks.push_back(MessageBlock::makeTool(call("Bash", "du -sh ~/.archiv", logLines(30))));
    answer.blocks.push_back(MessageBlock::makeTool(call("Bash", "rm -r ~/.alt", std::string("rm: ~/.alt: Keine Berechtigung"),
                                                        std::nullopt, true)));
    c->messages = {typed, automated, answer};
    return c;
}

// Five small images of different colours in the image folder, by their stored names.
QStringList storeImages() {
    const QList<QColor> colours{Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow, Qt::darkMagenta};
    QStringList names;
    for (int i = 0; i < colours.size(); ++i) {
        QImage image(80, 50, QImage::Format_RGB32);
        image.fill(colours[i]);
        const QString name = test::storedName(QByteArray::number(i).prepend("gallery-").constData());
        test::writeFile(ImageStore::directory() / name.toStdString(), test::encode(image, "png").toStdString());
        names << name;
    }
    return names;
}

}  // namespace

class TranscriptGalleryWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;
    std::unique_ptr<QObject> gallery_;
    std::unique_ptr<QQuickWindow> window_;
    RowViewState* rowState_ = nullptr;
    TranscriptModel transcript_;
    QStringList images_;
    // The copy confirmations' resets, run when the test chooses.
    std::vector<std::function<void()>> resets_;

    // The transcript's blocks of a row, top to bottom.
    QList<QQuickItem*> blocksOf(const QString& rowId) {
        auto* list = gallery_->property("transcript").value<QQuickItem*>();
        auto* content = list->property("contentItem").value<QQuickItem*>();
        QList<QQuickItem*> out;
        for (QQuickItem* item : content->childItems())
            if (item->isVisible() && item->property("rowId").toString() == rowId) out << item;
        std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return out;
    }

    QImage grab() {
        window_->requestUpdate();
        QImage image = window_->grabWindow();
        image.setDevicePixelRatio(1);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QPoint centre(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        program_ = std::make_unique<WindowProgram>(false);
        QQmlComponent component(&program_->engine(), QUrl::fromLocalFile(QStringLiteral(
                                                         BRINQUELL_VIEWS_TEST_DIR "/TranscriptGallery.qml")));
        gallery_.reset(component.create());
        QVERIFY2(gallery_, qPrintable(component.errorString()));
        rowState_ = gallery_->property("rowState").value<RowViewState*>();
        QVERIFY(rowState_);
        rowState_->setScheduleForTesting([this](int, std::function<void()> reset) { resets_.push_back(std::move(reset)); });

        images_ = storeImages();
        transcript_.setConversation(galleryConversation(images_));
        auto* actions = gallery_->property("rowActions").value<RowActions*>();
        QVERIFY(actions);
        actions->setTranscript(&transcript_);
        gallery_->property("transcript").value<QQuickItem*>()->setProperty(
            "transcript", QVariant::fromValue(&transcript_));

        auto* root = qobject_cast<QQuickItem*>(gallery_.get());
        auto* markdown = gallery_->property("markdown").value<QQuickItem*>();
        QVERIFY(markdown);
        window_ = std::make_unique<QQuickWindow>();
        root->setParentItem(window_->contentItem());
        window_->resize(int(root->width()), int(root->height()));
        // The blocks arrive from the styling thread; the window grows with them.
        connect(root, &QQuickItem::heightChanged, window_.get(),
                [this, root] { window_->resize(int(root->width()), int(root->height())); });
        window_->show();
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTRY_VERIFY(markdown->property("ready").toBool() &&
                    itemsNamed(window_.get(), QStringLiteral("codeLabel")).size() == 2);
        QTRY_COMPARE(window_->height(), int(root->height()));
    }

    void cleanupTestCase() {
        window_.reset();
        gallery_.reset();
        program_.reset();
    }

    // A chip with content opens and closes by pointer and keyboard; its content area stops
    // growing at 260 and scrolls; a chip without content takes no click. Whether it is open
    // belongs to the row: a chip shown for another row and back finds its own state. The long
    // one stays open for the screenshots.
    void attachmentChipsOpenAndClose() {
        const auto chips = itemsNamed(window_.get(), QStringLiteral("attachmentChip"));
        QCOMPARE(chips.size(), 4);
        QVERIFY(itemsNamed(window_.get(), QStringLiteral("attachmentContent")).isEmpty());

        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(chips[2]));
        QVERIFY(rowState_->isExpanded(QStringLiteral("prompt-1/attachment/1")));
        auto contents = itemsNamed(window_.get(), QStringLiteral("attachmentContent"));
        QCOMPARE(contents.size(), 1);
        QCOMPARE(contents[0]->height(), 260.0);

        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(chips[3]));
        QVERIFY(!rowState_->isExpanded(QStringLiteral("prompt-1/attachment/2")));
        QCOMPARE(itemsNamed(window_.get(), QStringLiteral("attachmentContent")).size(), 1);

        chips[1]->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Space);
        contents = itemsNamed(window_.get(), QStringLiteral("attachmentContent"));
        QCOMPARE(contents.size(), 2);
        QVERIFY(contents[0]->height() < 60);   // short content: no more room than it needs
        QTest::keyClick(window_.get(), Qt::Key_Space);
        QCOMPARE(itemsNamed(window_.get(), QStringLiteral("attachmentContent")).size(), 1);
        chips[1]->setFocus(false);

        QQuickItem* longChip = chips[2]->parentItem();
        longChip->setProperty("stateKey", QStringLiteral("prompt-9/attachment/1"));
        QVERIFY(!longChip->property("expanded").toBool());
        longChip->setProperty("stateKey", QStringLiteral("prompt-1/attachment/1"));
        QVERIFY(longChip->property("expanded").toBool());
        QTRY_COMPARE(window_->height(), int(qobject_cast<QQuickItem*>(gallery_.get())->height()));
    }

    // The answer's bar stars and collects the row, by its own id, and shows it: filled symbols
    // in the accent colour, the other help texts, full strength when the pointer has left. The
    // context menu reads the same state, copy takes exactly the row's text, and the named
    // accessibility actions do what they say. The row stays starred and collected for the shots.
    void rowActionsStarCollectAndCopy() {
        const auto answerBlocks = blocksOf(QStringLiteral("a1#0"));
        QCOMPARE(answerBlocks.size(), 2);   // the text and the bar
        QQuickItem* answer = answerBlocks[0];
        QQuickItem* barBlock = answerBlocks[1];
        QQuickItem* star = itemNamed(barBlock, QStringLiteral("favoriteButton"));
        QQuickItem* collect = itemNamed(barBlock, QStringLiteral("collectButton"));
        QQuickItem* copy = itemNamed(barBlock, QStringLiteral("copyRowButton"));
        QVERIFY(star && collect && copy);
        QQuickItem* bar = star->parentItem();
        QCOMPARE(itemNamed(barBlock, QStringLiteral("rowDate"))->property("text").toString(),
                 DateFormat::shortDisplay(QDateTime(QDate(2026, 12, 15), QTime(14, 30))));

        // Away from the row an untouched bar is quiet, but its buttons work. Quiet is a colour of
        // its own, not a fade: whatever the row, its symbols keep their contrast.
        auto quiet = [&](QQuickItem* button) {
            return button->property("tint").value<QColor>() == program_->theme().restingSymbol();
        };
        QTest::mouseMove(window_.get(), QPoint(2, 2));
        QTRY_VERIFY(quiet(star) && quiet(collect) && quiet(copy));
        QCOMPARE(bar->opacity(), 1.0);
        QCOMPARE(star->property("toolTipText").toString(), QStringLiteral("Als Favorit markieren"));
        program_->appState().setShowCollection(false);

        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(star));
        QVERIFY(program_->favorites().isFavorite(QStringLiteral("a1#0")));
        const auto& favorite = program_->favorites().favorites().front();
        QCOMPARE(favorite.conversationId, std::string("c-umzug"));
        QCOMPARE(favorite.messageId, std::string("a1"));
        QCOMPARE(favorite.text, std::string("Die Sitzungen liegen jetzt unter `~/.archiv`."));
        QCOMPARE(favorite.conversationTitle, std::string("Umzug"));
        QCOMPARE(star->property("iconName").toString(), QStringLiteral("star.fill"));
        QCOMPARE(star->property("tint").value<QColor>(), program_->theme().accent());
        QCOMPARE(star->property("toolTipText").toString(), QStringLiteral("Favorit entfernen"));

        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(collect));
        QVERIFY(program_->collections().containsMessage(QStringLiteral("a1#0"), QStringLiteral("c-umzug")));
        QVERIFY(!program_->collections().containsMessage(QStringLiteral("a1"), QStringLiteral("c-umzug")));
        QVERIFY(program_->appState().showCollection());
        QCOMPARE(collect->property("iconName").toString(), QStringLiteral("tray.full.fill"));
        QCOMPARE(collect->property("toolTipText").toString(), QStringLiteral("Aus Sammlung entfernen"));
        QTest::mouseMove(window_.get(), QPoint(2, 2));
        QVERIFY(!quiet(copy));
        QCOMPARE(copy->property("tint").value<QColor>(), program_->theme().secondaryText());

        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        copy->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Space);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Die Sitzungen liegen jetzt unter `~/.archiv`."));
        copy->setFocus(false);

        // The context menu names the row's state when it opens.
        QTest::mouseClick(window_.get(), Qt::RightButton, {}, centre(answer));
        QObject* menu = nullptr;
        for (QObject* o : answer->findChildren<QObject*>())
            if (o->inherits("QQuickMenu")) menu = o;
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QObject* first = menu->findChild<QObject*>(QStringLiteral("menuFavorite"));
        QObject* second = menu->findChild<QObject*>(QStringLiteral("menuCollect"));
        QVERIFY(first && second);
        QCOMPARE(first->property("text").toString(), QStringLiteral("Favorit entfernen"));
        QCOMPARE(second->property("text").toString(), QStringLiteral("Aus Sammlung entfernen"));
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());

        // The named actions, which a row makes once assistive technology listens: the collect
        // action keeps its name while the row is collected and takes it out again.
        QAccessible::setActive(true);
        QTRY_VERIFY(itemNamed(barBlock, QStringLiteral("favoriteAction")));
        QQuickItem* favoriteAction = itemNamed(barBlock, QStringLiteral("favoriteAction"));
        QQuickItem* collectAction = itemNamed(barBlock, QStringLiteral("collectAction"));
        QAccessibleInterface* fa = QAccessible::queryAccessibleInterface(favoriteAction);
        QAccessibleInterface* ca = QAccessible::queryAccessibleInterface(collectAction);
        QVERIFY(fa && ca && fa->actionInterface() && ca->actionInterface());
        QCOMPARE(fa->text(QAccessible::Name), QStringLiteral("Favorit entfernen"));
        QCOMPARE(ca->text(QAccessible::Name), QStringLiteral("Nachricht sammeln"));
        ca->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!program_->collections().containsMessage(QStringLiteral("a1#0"), QStringLiteral("c-umzug")));
        QCOMPARE(ca->text(QAccessible::Name), QStringLiteral("Nachricht sammeln"));
        ca->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(program_->collections().containsMessage(QStringLiteral("a1#0"), QStringLiteral("c-umzug")));
        fa->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!program_->favorites().isFavorite(QStringLiteral("a1#0")));
        QCOMPARE(fa->text(QAccessible::Name), QStringLiteral("Als Favorit markieren"));
        fa->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(program_->favorites().isFavorite(QStringLiteral("a1#0")));

        // A prompt with neither star nor collection keeps a quiet bar.
        QQuickItem* prompt = blocksOf(QStringLiteral("prompt-2")).back();
        QVERIFY(quiet(itemNamed(prompt, QStringLiteral("favoriteButton"))));
        // The pointer over any block of a row brings its bar to full strength.
        QTest::mouseMove(window_.get(), centre(blocksOf(QStringLiteral("prompt-2")).front()));
        QTRY_VERIFY(!quiet(itemNamed(prompt, QStringLiteral("favoriteButton"))));
        QTest::mouseMove(window_.get(), QPoint(2, 2));
        QTRY_VERIFY(quiet(itemNamed(prompt, QStringLiteral("favoriteButton"))));
    }

    // A collapsed group shows the last three of its five images and "+2"; the first of them
    // opens the viewer at the group's third image. The opened group shows its calls (thinking
    // only while the setting is on); a call opens to its output, which stops at 220 and
    // scrolls, and a failed call carries the warning mark. Left open, thinking shown, for the
    // screenshots.
    void activityGroupsShowThumbnailsAndOpen() {
        QQuickItem* images = blocksOf(QStringLiteral("a1#a1")).value(0);
        QVERIFY(images);
        QList<QQuickItem*> thumbs;
        collect(images, QStringLiteral("groupThumbnail"), thumbs);
        QCOMPARE(thumbs.size(), 3);
        QCOMPARE(thumbs[0]->property("name").toString(), images_[2]);
        QCOMPARE(thumbs[2]->property("name").toString(), images_[4]);
        QCOMPARE(itemNamed(images, QStringLiteral("groupOverflow"))->property("text").toString(), QStringLiteral("+2"));
        for (QQuickItem* t : thumbs) QTRY_VERIFY(t->property("loaded").toBool());
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(thumbs[0]));
        const auto item = program_->appState().imageViewer();
        QVERIFY(item.has_value());
        QCOMPARE(item->names, images_);
        QCOMPARE(item->index, 2);
        program_->appState().setImageViewer(std::nullopt);

        QQuickItem* tools = blocksOf(QStringLiteral("a1#a4")).value(0);
        QVERIFY(tools);
        program_->settings().setShowThinking(false);
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(itemNamed(tools, QStringLiteral("activityHeader"))));
        QVERIFY(rowState_->isExpanded(QStringLiteral("a1#a4")));
        // The opened group's steps are rows of the list after it.
        auto steps = [&](const QString& name) {
            QList<QQuickItem*> out;
            for (QQuickItem* block : blocksOf(QStringLiteral("a1#a4"))) collect(block, name, out);
            return out;
        };
        QTRY_COMPARE(steps(QStringLiteral("toolCall")).size(), 2);
        QList<QQuickItem*> calls = steps(QStringLiteral("toolCall"));
        QVERIFY(steps(QStringLiteral("thinkingStep")).isEmpty());
        QTRY_COMPARE(itemNamed(tools, QStringLiteral("activityChevron"))->rotation(), 90.0);
        // The setting is read live: the open group shows its thinking at once.
        program_->settings().setShowThinking(true);
        QTRY_VERIFY(!steps(QStringLiteral("thinkingStep")).isEmpty());
        calls = steps(QStringLiteral("toolCall"));
        QCOMPARE(calls.size(), 2);
        QVERIFY(itemNamed(calls[1], QStringLiteral("toolError")));
        QVERIFY(!itemNamed(calls[0], QStringLiteral("toolError")));

        QVERIFY(!itemNamed(calls[0], QStringLiteral("toolOutput")));
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(itemNamed(calls[0], QStringLiteral("toolTitle"))));
        QQuickItem* output = itemNamed(calls[0], QStringLiteral("toolOutput"));
        QVERIFY(output);
        QCOMPARE(output->height(), 220.0);
        QVERIFY(rowState_->isExpanded(QStringLiteral("a1#a4/tool/1")));
        QTRY_COMPARE(window_->height(), int(qobject_cast<QQuickItem*>(gallery_.get())->height()));
    }

    // A thumbnail asks the image folder only for the image store's own names: a path, "..", a
    // URL or an empty name shows the missing-image placeholder without any file being read,
    // and a stored name whose file is there shows the image.
    void thumbnailsTakeOnlyStoredNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("stored") << images_[0] << true;
        QTest::newRow("parent folder") << QStringLiteral("../") + images_[0] << false;
        QTest::newRow("sub folder") << QStringLiteral("sub/") + images_[0] << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("file url") << QStringLiteral("file:///tmp/") + images_[0] << false;
        QTest::newRow("web url") << QStringLiteral("https://example.org/a.png") << false;
        QTest::newRow("upper case") << images_[0].toUpper() << false;
        QTest::newRow("empty") << QString() << false;
    }
    void thumbnailsTakeOnlyStoredNames() {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QQmlComponent component(&program_->engine());
        component.setData("import Brinquell\nArchivedImage { height: 40; maxWidth: 64 }", QUrl(QStringLiteral("qrc:/thumb.qml")));
        std::unique_ptr<QQuickItem> thumb(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(thumb, qPrintable(component.errorString()));
        thumb->setParentItem(window_->contentItem());
        thumb->setProperty("name", name);
        if (shown) {
            QTRY_VERIFY(thumb->property("loaded").toBool());
            QVERIFY(!thumb->property("missing").toBool());
        } else {
            QVERIFY(thumb->property("missing").toBool());
            QVERIFY(itemNamed(thumb.get(), QStringLiteral("missingImage")));
            QVERIFY(!thumb->property("loaded").toBool());
        }
    }

    // Every block kind of the fixture is there with its own text, and the screenshots show it.
    void blocksShowAndAreShot() {
        const auto labels = itemsNamed(window_.get(), QStringLiteral("codeLabel"));
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[0]->property("text").toString(), QStringLiteral("swift"));
        QCOMPARE(labels[1]->property("text").toString(), QStringLiteral("code"));
        const auto tags = itemsNamed(window_.get(), QStringLiteral("tagLine"));
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags[0]->property("text").toString(), QStringLiteral("NEXT STEPS"));
        const auto buttons = itemsNamed(window_.get(), QStringLiteral("copyButton"));
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->property("text").toString(), QStringLiteral("Kopieren"));

        // Long code lines are not wrapped: the code is wider than its box and scrolls.
        const auto code = itemsNamed(window_.get(), QStringLiteral("codeText"));
        QCOMPARE(code.size(), 2);
        QVERIFY(code[0]->implicitWidth() > code[0]->parentItem()->parentItem()->width());

        // A typed prompt shows the user's initial; an automated one its origin instead.
        const auto initials = itemsNamed(window_.get(), QStringLiteral("avatarInitial"));
        QCOMPARE(initials.size(), 1);
        QCOMPARE(initials[0]->property("text").toString(), QStringLiteral("A"));
        const auto origins = itemsNamed(window_.get(), QStringLiteral("automatedLabel"));
        QCOMPARE(origins.size(), 1);
        QCOMPARE(origins[0]->property("text").toString(),
                 "Geplante Aufgabe „" + SessionText::isolated(QStringLiteral("Nachtsicherung")) + "“");

        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            program_->theme().setScheme(scheme);
            // The answer is styled again on a worker in the scheme's colours: grab once it is in.
            auto* markdown = gallery_->property("markdown").value<QQuickItem*>();
            QTRY_VERIFY(markdown->property("ready").toBool());
            QCoreApplication::processEvents();
            const QImage image = grab();
            const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/transcript-gallery") + suffix +
                               QStringLiteral(".png")));
            // Inline code in a prompt follows the scheme: its background is the scheme's.
            const auto prompts = itemsNamed(window_.get(), QStringLiteral("promptText"));
            QVERIFY(!prompts.isEmpty());
            const QColor code = test::paletteColor("codeBackground", scheme);
            // The document's HTML writes colours #rrggbb (the text is written into the document,
            // so the edit's own text is not it).
            auto* document = prompts[0]->property("textDocument").value<QQuickTextDocument*>();
            QVERIFY(document);
            const QString html = document->textDocument()->toHtml();
            QVERIFY2(html.contains(code.name(), Qt::CaseInsensitive), qPrintable(html));
            // The code box sits on the code background of the scheme.
            const QPointF inBox = labels[0]->mapToScene(QPointF(-4, 2));
            QVERIFY(test::nearColor(test::pixelAt(image, inBox), test::paletteColor("codeBackground", scheme), 4));
        }
        program_->theme().setScheme(ColorScheme::light);
    }

    // The copy button puts exactly the block's code on the clipboard, by pointer and by keyboard,
    // and shows "Kopiert" until its own reset runs.
    void copyingCodeTakesExactlyItsText() {
        const auto buttons = itemsNamed(window_.get(), QStringLiteral("copyButton"));
        QCOMPARE(buttons.size(), 2);
        QGuiApplication::clipboard()->clear();

        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(buttons[0]));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("let archive = Archive(root: folder)\n"
                                "for file in archive.sessions where file.size > 0 { print(file.name, file.size, "
                                "file.modified, \"ein sehr langer Aufruf, der über die Breite hinausgeht\") }"));
        QCOMPARE(buttons[0]->property("text").toString(), QStringLiteral("Kopiert"));
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("Kopieren"));

        buttons[1]->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Space);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("rsync -a alt/ neu/"));
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("Kopiert"));

        QCOMPARE(resets_.size(), std::size_t(2));
        resets_[0]();
        QCOMPARE(buttons[0]->property("text").toString(), QStringLiteral("Kopieren"));
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("Kopiert"));
        resets_[1]();
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("Kopieren"));
        resets_.clear();
    }
};

QTEST_MAIN(TranscriptGalleryWindowTest)
#include "TranscriptGalleryWindowTest.moc"
