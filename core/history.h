#pragma once

#include "core/command.h"
#include "core/snap.h"
#include "surface/surface.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// What the history of the drawing may take; beyond it the oldest steps are dropped.
inline constexpr std::size_t kHistoryBudgetBytes = 64u << 20;

// Undo and redo of the drawing: the steps, where the drawing is among them, and which of those
// points was last saved.
//
// Each step keeps the difference its change made (and, while performing it again would make the
// same difference, the command that made it), so a stroke costs a few kilobytes however large its
// rectangle, and its undo and redo turn only its own pixels. A change that is no step
// (a pen step, the swatch blanked by a save) rewrites the pixels it touched for good: they leave
// every step, on both sides, so no undo or redo turns them until a later step draws over them.
// A stroke drawn over the swatch therefore stays when another step is undone, and the swatch a
// save blanked stays white through every undo and redo until the next pen step.
//
// What a step costs, on a 64-bit system with glibc: 128 bytes in the list of steps (its name, its
// runs' vector and rectangle, a pointer to its snap points, and the command it was made by with its
// pen, destination and the rectangle it wrote, 56 bytes, room kept in every step whether it has one
// or not) and 6 for the list's own blocks, which hold four steps each; its runs, 12 bytes each, in
// one heap block with the allocator's 8 to 23 bytes more; its snap points, when it has any, two
// blocks more: 48 bytes, and 32 for the two ends of a line or 48 for the five points of rings; and
// its name: nothing for one the program writes as a literal ("INPUT LINE", "INPUT CIRCLE", "open",
// "paste"), one heap block for a tool's word, which is made at run time ("LINE": 48 bytes). A run
// is a stretch of one row whose pixels all changed by the same bits. So a one-pixel step without
// points or name costs 166 bytes, a one-pixel INPUT LINE with the two ends it offers to snap to 246,
// and a one-pixel LINE release 294; a 21-stroke full diagonal of the drawing (a run in each of its
// 371 rows) about 4.5 KiB; a block copy one run for each stretch of one colour it changed in each
// row; an open or a paste one for each such stretch of the whole drawing, at most one a pixel:
// 2.1 MiB. Keeping the command costs each step 60 bytes more than a history that kept only
// differences.
class DrawingHistory : public QObject
{
    Q_OBJECT

public:
    explicit DrawingHistory(Surface &surface, std::size_t budgetBytes = kHistoryBudgetBytes, QObject *parent = nullptr);

    // After a change that is a step of its own: records what it changed as one step named name
    // ("LINE", "COPY", …), in place of every step there was to redo, with the points it offers to
    // snap to. A change that altered no pixel is no step, and leaves the steps to redo; returns
    // whether it was one. command, when given, is what the change was made by, kept with the step
    // for whoever writes it down as the command rather than its difference (the journal). A
    // journal read back gives accept too, which says whether the difference is the one the
    // journal holds: when it says no, the drawing is turned back to where it was, no step is
    // recorded, and recordStep returns false.
    bool recordStep(const QString &name, StepPoints points = {}, std::optional<StepCommand> command = {},
                    const std::function<bool(const DrawingDiff &)> &accept = {});
    // Turns back every pixel written since the last change was taken, as though nothing had been
    // written: a change made again from a journal that is not the one the journal holds.
    void discardChange();
    // A journal being read back: see Replay. Only one lives at a time; no step may be recorded
    // while it lives.
    class Replay;
    [[nodiscard]] Replay replay();
    // After a change that is no step: takes the drawing as it now is as the baseline the steps
    // start from, and takes every pixel the change touched out of every step. A step it took
    // pixels out of, or a merge whose block or destination it touched, forgets its command: its
    // difference is no longer what the command makes.
    void takeChangeAsNoStep();

    // Forgets every step: the drawing as it now is becomes the start of the history, as for a
    // history made now, and counts as saved as such a start does.
    void startAgain();

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < m_steps.size(); }
    // The name of the step an undo or a redo would take; empty when there is none.
    QString undoText() const;
    QString redoText() const;
    // The difference an undo would turn; right after recordStep returned true, that of the step
    // just recorded, for whoever keeps a copy of the history (the journal). Only when canUndo().
    const DrawingDiff &undoDifference() const;
    // Turns the drawing back by one step, or on by one; nothing when there is none. The drawing's
    // touched rows then say what turned, for whoever shows the drawing, until the turn returned
    // dies and lets them go; the next change starts after it, and no step is recorded nor any
    // change made before.
    [[nodiscard]] Surface::Turn undo();
    [[nodiscard]] Surface::Turn redo();

    // How many steps there are, and how many of them the drawing has taken (the others are to redo).
    int count() const { return int(m_steps.size()); }
    int index() const { return int(m_index); }

    // The drawing as it now is has been saved (or opened).
    void setSaved();
    // Whether the drawing is at the point of the history that was last saved or opened; at the start
    // when it never was. False once the steps to that point have been dropped.
    bool isSaved() const { return m_saved == m_index; }
    // Makes the drawing count as unsaved at every point, as a drawing given back after a crash does.
    void forgetSavedPoint();
    // Step i (0 the oldest): its name and the difference it turns, for whoever writes the history
    // down whole (the journal).
    const QString &stepName(int i) const { return m_steps[std::size_t(i)].name; }
    const DrawingDiff &stepDifference(int i) const { return m_steps[std::size_t(i)].diff; }
    // The points step i offers to snap to while it is done.
    const StepPoints &stepPoints(int i) const;
    // What step i was made by, while its difference is still exactly what performing that again
    // on the drawing before it makes; null when it was made otherwise (an open, a paste, a step
    // made again from its difference) or a change that was no step wrote where its command wrote
    // (or, for a merge, where it read).
    const StepCommand *stepCommand(int i) const;

    // The memory the steps take, in bytes.
    std::size_t bytes() const { return m_bytes; }

signals:
    // Once for each change of the steps, the point the drawing is at or the saved point: of what the
    // Edit menu names and of whether closing asks.
    void changed();

private:
    struct Step {
        QString name;
        DrawingDiff diff;
        // Null when the step offers none: most steps of a long history are strokes with points,
        // but the list of steps stays as small as it was for those without.
        std::unique_ptr<const StepPoints> points;
        std::optional<StepCommand> command;
    };
    static std::size_t cost(const Step &step);
    void turnBack(const DrawingDiff &diff);
    bool keepWithinBudget();
    void appendStep(const QString &name, DrawingDiff diff, StepPoints points, std::optional<StepCommand> command = {});
    void dropOldest();
    void dropNewest();

    Surface &m_surface;
    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::deque<Step> m_steps;
    std::size_t m_index = 0;               // the steps before it are done, those from it on are to redo
    std::optional<std::size_t> m_saved{0}; // the index the drawing was saved at, if it is still there
};

// Steps made again from their differences alone (a journal read back). Each turns the drawing
// alone, touching no rows: the state the surface takes its next difference against is brought up
// once, as the replay dies. Undos, redos and changes that are no step may come between; a step
// recorded while it lives throws std::logic_error (see Surface::Replay). It must not outlive its
// history.
class [[nodiscard]] DrawingHistory::Replay
{
public:
    // Turns the drawing by diff, from the point the steps are at to the next, and records diff as
    // the step named name, as recordStep would have. diff is empty for a step whose every pixel
    // changes that were no step took back: it turns nothing, and is a step to undo all the same.
    void step(const QString &name, DrawingDiff diff, StepPoints points = {});

private:
    friend class DrawingHistory;
    explicit Replay(DrawingHistory &history) : m_history(&history), m_surface(history.m_surface.beginReplay()) {}

    DrawingHistory *m_history;
    Surface::Replay m_surface;
};

} // namespace velmora
