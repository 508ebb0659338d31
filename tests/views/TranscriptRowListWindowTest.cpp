// The row views in a long recycling list, as the conversation view shows them: text in answers,
// prompts, code and tool output is selected with the mouse and copied with Ctrl+C or the
// context menu, the clipboard then holding exactly the text; a selection drag that starts in a
// row leaves the list where it is, while the wheel over selected text still scrolls; an opened
// tool group is open again when it comes back into view after being scrolled away; a reused
// prompt view shows its own prompt.
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "MenuKeys.h"
#include "WindowShots.h"
#include "WindowProgram.h"
#include "models/TranscriptModel.h"
#include "stores/RowViewState.h"
#include "transcript/RowActions.h"

using namespace brinquell;

namespace {

const QString kCode = QStringLiteral("for f in *.jsonl; do\n    cp \"$f\" ~/.archiv/\ndone");

std::string outputLines(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += "Zeile " + std::to_string(i) + ": gesichert\n";
    return out;
}

// 40 rounds of prompt, answer text, tool run and answer text with code: 160 rows. The fourth
// round's tool printed 1,500 lines, which the output area takes in parts.
std::shared_ptr<const Conversation> longConversation() {
    auto c = std::make_shared<Conversation>();
    c->id = "c-lang";
    c->title = "Lange Sitzung";
    for (int i = 0; i < 40; ++i) {
        ChatMessage prompt;
        prompt.id = "u" + std::to_string(i);
        prompt.role = ChatRole::user;
        prompt.blocks.push_back(MessageBlock::makeText("Frage " + std::to_string(i) + ": was fehlt noch im Archiv?"));
        ChatMessage answer;
        answer.id = "a" + std::to_string(i);
        answer.role = ChatRole::assistant;
        answer.blocks.push_back(MessageBlock::makeText(
            "Antwort " + std::to_string(i) + ": Im Archiv fehlen noch die Sitzungen der letzten Woche. "
            "Sie liegen im alten Ordner und werden beim nächsten Lauf übernommen."));
        ToolCall call;
        call.id = "t" + std::to_string(i);
        call.name = "Bash";
        call.summary = "ls ~/.archiv";
        call.output = outputLines(i == 3 ? 1500 : 40);
        answer.blocks.push_back(MessageBlock::makeTool(call));
        answer.blocks.push_back(MessageBlock::makeText("So kopierst du sie:\n\n```sh\n" + kCode.toStdString() + "\n```"));
        c->messages.push_back(prompt);
        c->messages.push_back(answer);
    }
    return c;
}

void collect(QQuickItem* in, const char* className, QList<QQuickItem*>& out) {
    for (QQuickItem* child : in->childItems()) {
        if (child->inherits(className) && child->isVisible()) out.append(child);
        collect(child, className, out);
    }
}

QQuickItem* named(QQuickItem* in, const QString& name) {
    for (QQuickItem* child : in->childItems()) {
        if (child->objectName() == name && child->isVisible()) return child;
        if (QQuickItem* found = named(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

class TranscriptRowListWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;
    std::unique_ptr<QQuickItem> list_;
    std::unique_ptr<QQuickWindow> window_;
    TranscriptModel transcript_;
    RowViewState* rowState_ = nullptr;

    QPoint centre(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    qreal contentY() const { return list_->property("contentY").toReal(); }

    // The blocks of a row the list shows in its viewport, top to bottom. (Asked of the list by
    // index: pooled delegates keep their last row and are only culled.)
    QList<QQuickItem*> rowBlocks(const QString& rowId) {
        const int row = rowOf(rowId.toStdString());
        const qreal top = contentY(), bottom = top + list_->height();
        QList<QQuickItem*> out;
        for (int b = transcript_.firstBlockOf(row); row >= 0 && b < transcript_.firstBlockOf(row + 1); ++b) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(list_.get(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, b));
            if (item && item->isVisible() && item->y() < bottom && item->y() + item->height() > top) out << item;
        }
        return out;
    }
    QQuickItem* rowItem(const QString& rowId) { return rowBlocks(rowId).value(0); }
    // Brings a row's first block into view at the top of the list: again until it stays there
    // (blocks made above it are measured as they come).
    QQuickItem* showRow(int row) {
        const QString id = QString::fromStdString(transcript_.rows()[std::size_t(row)].id);
        for (int attempt = 0; attempt < 10; ++attempt) {
            QMetaObject::invokeMethod(list_.get(), "positionViewAtIndex", Q_ARG(int, transcript_.firstBlockOf(row)),
                                      Q_ARG(int, 0 /* ListView.Beginning */));
            QMetaObject::invokeMethod(list_.get(), "forceLayout");
            QCoreApplication::processEvents();
            QQuickItem* item = rowItem(id);
            if (item && item->y() >= contentY() - 0.5) return item;
        }
        return nullptr;
    }
    int rowOf(const std::string& id) const {
        for (std::size_t i = 0; i < transcript_.rows().size(); ++i)
            if (transcript_.rows()[i].id == id) return int(i);
        return -1;
    }
    // The first visible text edit in the row's blocks whose plain text holds `part`.
    QQuickItem* textHolding(const QString& rowId, const QString& part) {
        QList<QQuickItem*> edits;
        for (QQuickItem* block : rowBlocks(rowId)) collect(block, "QQuickTextEdit", edits);
        return textIn(edits, part);
    }
    QQuickItem* textHolding(QQuickItem* item, const QString& part) {
        QList<QQuickItem*> edits;
        collect(item, "QQuickTextEdit", edits);
        return textIn(edits, part);
    }
    QQuickItem* textIn(const QList<QQuickItem*>& edits, const QString& part) {
        for (QQuickItem* e : edits)
            if (e->property("text").toString().contains(part) || e->property("selectedText").toString().contains(part))
                return e;
        for (QQuickItem* e : edits) {
            QMetaObject::invokeMethod(e, "selectAll");
            const bool holds = e->property("selectedText").toString().contains(part);
            QMetaObject::invokeMethod(e, "deselect");
            if (holds) return e;
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        program_ = std::make_unique<WindowProgram>(false);
        transcript_.setConversation(longConversation());
        QQmlComponent component(&program_->engine(), QUrl::fromLocalFile(QStringLiteral(
                                                         BRINQUELL_VIEWS_TEST_DIR "/TranscriptRowList.qml")));
        list_.reset(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(list_, qPrintable(component.errorString()));
        rowState_ = list_->property("rowState").value<RowViewState*>();
        list_->property("rowActions").value<RowActions*>()->setTranscript(&transcript_);
        list_->setProperty("transcript", QVariant::fromValue(&transcript_));

        window_ = std::make_unique<QQuickWindow>();
        list_->setParentItem(window_->contentItem());
        window_->resize(int(list_->width()), int(list_->height()));
        window_->show();
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTRY_VERIFY(list_->property("count").toInt() == transcript_.rowCount());
    }

    // Ctrl+A and Ctrl+C in a text the reader clicked into: the clipboard then holds exactly that
    // text, without markup or the spaces of rich text.
    void copyingTakesExactlyTheText_data() {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("openTool");
        QTest::newRow("answer") << "a3#0" << "Antwort 3"
                                << "Antwort 3: Im Archiv fehlen noch die Sitzungen der letzten Woche. Sie liegen im "
                                   "alten Ordner und werden beim nächsten Lauf übernommen." << false;
        QTest::newRow("code") << "a3#2" << "cp \"$f\"" << kCode << false;
        QTest::newRow("prompt") << "u3" << "Frage 3" << "Frage 3: was fehlt noch im Archiv?" << false;
        QTest::newRow("tool output") << "a3#a1" << "Zeile 1:" << QString::fromStdString(outputLines(1500))
                                     << true;
    }
    void copyingTakesExactlyTheText() {
        QFETCH(QString, rowId);
        QFETCH(QString, part);
        QFETCH(QString, expected);
        QFETCH(bool, openTool);
        if (openTool) {
            rowState_->setExpanded(rowId, true);
            rowState_->setExpanded(rowId + QStringLiteral("/tool/0"), true);
        }
        QVERIFY(showRow(rowOf(rowId.toStdString())));
        QQuickItem* text = nullptr;
        QTRY_VERIFY((text = textHolding(rowId, part)) != nullptr);
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, text->mapToScene(QPointF(4, 6)).toPoint());
        QTRY_VERIFY(text->hasActiveFocus());
        QTRY_COMPARE(text->property("length").toInt(), int(expected.size()));
        QTest::keyClick(window_.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    // The row's context menu copies the row's whole text.
    void contextMenuCopiesTheRow() {
        QQuickItem* row = showRow(rowOf("a5#0"));
        QVERIFY(row);
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        QTest::mouseClick(window_.get(), Qt::RightButton, {}, centre(row));
        QObject* copy = nullptr;
        QTRY_VERIFY((copy = row->findChild<QObject*>(QStringLiteral("menuCopy"))) != nullptr &&
                    copy->property("visible").toBool());
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(qobject_cast<QQuickItem*>(copy)));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Antwort 5: Im Archiv fehlen noch die Sitzungen der letzten Woche. Sie liegen im "
                                "alten Ordner und werden beim nächsten Lauf übernommen."));
    }

    // The Menu key and Shift+F10 (MenuKeys) on a control of a message's action bar open that
    // message's menu at the row, not at the pointer.
    void theMenuKeysOpenTheRowMenuAtTheRow() {
        QVERIFY(showRow(rowOf("a5#0")));
        QQuickItem* star = nullptr;
        for (QQuickItem* block : rowBlocks(QStringLiteral("a5#0")))
            if (!star) star = block->findChild<QQuickItem*>(QStringLiteral("favoriteButton"));
        QVERIFY(star);
        QTest::mouseMove(window_.get(), QPoint(2, 2));
        star->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(MenuKeys::openContextMenu(window_->activeFocusItem()));
        QQuickItem* frame = star;
        while (frame && !frame->property("rowId").isValid()) frame = frame->parentItem();
        QVERIFY(frame);
        QObject* copy = nullptr;
        QTRY_VERIFY((copy = frame->findChild<QObject*>(QStringLiteral("menuCopy"))) != nullptr &&
                    copy->property("visible").toBool());
        const QRectF at = qobject_cast<QQuickItem*>(copy)->mapRectToScene(QRectF(0, 0, 1, 1));
        const QRectF row = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        QVERIFY2(at.y() >= row.top() && at.y() <= row.bottom() + 60 && at.x() >= row.left() && at.x() <= row.right(),
                 qPrintable(
                     QStringLiteral("menu at %1,%2, row at %3,%4").arg(at.x()).arg(at.y()).arg(row.x()).arg(row.y())));
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QTRY_VERIFY(!copy->property("visible").toBool());
    }

    // A drag that starts in an answer's text and goes down past the row selects text and
    // leaves the list where it was; the wheel over that selection still scrolls the list.
    void selectingDoesNotScrollButTheWheelDoes() {
        QQuickItem* row = showRow(rowOf("a7#0"));
        QVERIFY(row);
        QQuickItem* text = nullptr;
        QTRY_VERIFY((text = textHolding(QStringLiteral("a7#0"), QStringLiteral("Antwort 7"))) != nullptr);
        const qreal before = contentY();
        const QPoint start = text->mapToScene(QPointF(3, 6)).toPoint();
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, start);
        for (int dy = 10; dy <= 200; dy += 10) QTest::mouseMove(window_.get(), start + QPoint(dy, dy));
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, start + QPoint(200, 200));
        QVERIFY(!text->property("selectedText").toString().isEmpty());
        QCOMPARE(contentY(), before);
        QVERIFY(!list_->property("moving").toBool());

        const QPointF at = text->mapToScene(QPointF(20, 6));
        QWheelEvent wheel(at, window_->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window_.get(), &wheel);
        QTRY_VERIFY(contentY() > before);
    }

    // An opened tool group and its opened call are open again when the row comes back from
    // far away, whichever delegate the list hands it.
    void openedToolGroupSurvivesScrolling() {
        const QString id = QStringLiteral("a2#a1");
        QQuickItem* row = showRow(rowOf(id.toStdString()));
        QVERIFY(row);
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(named(row, QStringLiteral("activityHeader"))));
        // The group's calls are rows of the list after it.
        auto inRow = [&](const QString& name) -> QQuickItem* {
            for (QQuickItem* block : rowBlocks(id))
                if (QQuickItem* found = named(block, name)) return found;
            return nullptr;
        };
        QQuickItem* title = nullptr;
        QTRY_VERIFY((title = inRow(QStringLiteral("toolTitle"))) != nullptr);
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centre(title));
        QTRY_VERIFY(inRow(QStringLiteral("toolOutput")));

        QMetaObject::invokeMethod(list_.get(), "positionViewAtEnd");
        QMetaObject::invokeMethod(list_.get(), "forceLayout");
        QVERIFY(!rowItem(id));
        row = showRow(rowOf(id.toStdString()));
        QVERIFY(row);
        QVERIFY(named(row, QStringLiteral("activityRow"))->property("expanded").toBool());
        QTRY_VERIFY(inRow(QStringLiteral("toolOutput")));
        // A neighbour group that was never opened is still closed.
        QQuickItem* other = showRow(rowOf("a4#a1"));
        QVERIFY(!named(other, QStringLiteral("activityRow"))->property("expanded").toBool());
    }

    // A prompt row handed a reused view shows its own prompt: scrolled a screen at a time
    // through the list, every prompt in view holds its own question and no other's.
    void reusedPromptRowsShowTheirOwnText() {
        for (int round : {2, 17, 31, 38, 9}) {
            QQuickItem* row = showRow(rowOf("u" + std::to_string(round)));
            QVERIFY(row);
            auto* content = list_->property("contentItem").value<QQuickItem*>();
            int prompts = 0;
            for (QQuickItem* item : content->childItems()) {
                const QString id = item->property("rowId").toString();
                QList<QQuickItem*> texts;
                collect(item, "QQuickTextEdit", texts);
                // A prompt's text block; its action bar holds no text.
                if (!item->isVisible() || !id.startsWith(u'u') || texts.isEmpty()) continue;
                ++prompts;
                // Rows whose answers are still being styled move while we wait, and the list may
                // hand this item to another row: what counts is that it shows the prompt of the
                // row it holds now.
                const auto ownText = [item] {
                    return QStringLiteral("Frage %1:").arg(item->property("rowId").toString().mid(1));
                };
                const auto showsOwn = [&] {
                    const QString now = item->property("rowId").toString();
                    return !item->isVisible() || !now.startsWith(u'u') || textHolding(item, ownText()) != nullptr;
                };
                QTRY_VERIFY2(showsOwn(), qPrintable(id + QStringLiteral(" → ") + item->property("rowId").toString()));
                if (!item->isVisible() || !item->property("rowId").toString().startsWith(u'u')) continue;
                const QString own = ownText();
                QList<QQuickItem*> edits;
                collect(item, "QQuickTextEdit", edits);
                for (QQuickItem* e : edits) {
                    QMetaObject::invokeMethod(e, "selectAll");
                    const QString shown = e->property("selectedText").toString();
                    QMetaObject::invokeMethod(e, "deselect");
                    QVERIFY2(!shown.contains(QStringLiteral("Frage")) || shown.contains(own), qPrintable(id + QStringLiteral(": ") + shown));
                }
            }
            QVERIFY(prompts > 0);
        }
    }

    void cleanupTestCase() {
        window_.reset();
        list_.reset();
        program_.reset();
        // Repeaters hand the items they drop to deleteLater; delete them while the fonts live.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TranscriptRowListWindowTest)
#include "TranscriptRowListWindowTest.moc"
