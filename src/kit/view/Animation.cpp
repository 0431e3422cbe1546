/*
 * Animates widget frame, alpha and transform in blocks, with state kept per Context. While a block
 * is open, captureChange records changes into it instead of applying them. commitBlock turns them
 * into Tracks sharing one Group, interrupts running tracks on the same view and property, then
 * starts a 60 Hz ticker that applies interpolated values and an end timer that finishes the group.
 * Alpha and transform are drawn by a LayerEffect installed only while it is not neutral. A group's
 * completion and did-stop callbacks run once, skipped when their owner is gone.
 */
#include "kit/view/Animation.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/view/ViewLog.h"
#include "kit/view/View.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace kit {

using detail::AnimatedProperty;

namespace {

// One tick's length in seconds; tick also uses it as the grace period before treating a group as
// overdue.
constexpr double kTick = 1.0 / 60.0;
constexpr const char *kFrameKey = "kitFrame";

// Draws a widget with an opacity and a transform about its centre, as the platform's layers do.
class LayerEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    double opacity = 1.0;
    QTransform transform;

    // Fully opaque with no transform draws exactly like the bare widget, so the effect can go.
    bool isNeutral() const { return opacity >= 1.0 && transform.isIdentity(); }

    // The union of the untransformed rect and its image under the centred transform, so both old
    // and new drawing areas are covered.
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        if (transform.isIdentity())
            return rect;
        // A pixel more all round for the smoothed edge.
        return rect.united(centred(rect).mapRect(rect).adjusted(-1, -1, 1, 1));
    }

protected:
    // A neutral effect draws the source directly and an opacity of zero or less draws nothing.
    // Otherwise the source pixmap is painted with the painter's opacity times this one and the
    // transform about the source centre.
    void draw(QPainter *painter) override
    {
        if (isNeutral()) {
            drawSource(painter);
            return;
        }
        if (opacity <= 0)
            return;
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        painter->setOpacity(painter->opacity() * opacity);
        if (!transform.isIdentity()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->setWorldTransform(centred(source), true);
        }
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    // Conjugates the transform by a move to the centre. Example: rect 0,0,100,50 has centre
    // (50,25); with a scale of 2 the centre stays put and the corner (0,0) maps to (-50,-25).
    QTransform centred(const QRectF &rect) const
    {
        const QPointF c = rect.center();
        return QTransform::fromTranslate(-c.x(), -c.y()) * transform * QTransform::fromTranslate(c.x(), c.y());
    }
};

// Returns the view's LayerEffect if it has one; with create false, null when it has none. A
// different effect is never replaced, so the caller skips drawing alpha and transform.
LayerEffect *layerEffect(QWidget *view, bool create)
{
    if (auto *effect = dynamic_cast<LayerEffect *>(view->graphicsEffect()))
        return effect;
    if (!create)
        return nullptr;
    if (view->graphicsEffect()) {
        // One effect per widget: a view that draws its own effect keeps it.
        qCWarning(lcView) << "view already has a graphics effect; alpha and transform are not drawn";
        return nullptr;
    }
    auto *effect = new LayerEffect(view);
    view->setGraphicsEffect(effect);
    return effect;
}

void dropIfNeutral(QWidget *view, LayerEffect *effect)
{
    // The effect renders the subtree off screen; only pay for it while it is needed.
    if (effect->isNeutral())
        view->setGraphicsEffect(nullptr);
    else
        effect->update();
}

struct Decomposed {
    double sx = 1, sy = 1, angle = 0, skew = 0, tx = 0, ty = 0;
};

// Splits m into translation, x scale, rotation, skew and y scale. The first row gives sx and the
// angle, its projection onto the second row gives the skew, and the perpendicular rest gives sy.
// Example: a 90° rotation (m11 0, m12 1, m21 -1, m22 0) gives sx 1, sy 1, skew 0 and angle pi/2. A
// zero first row falls back to angle 0.
Decomposed decompose(const QTransform &m)
{
    Decomposed d;
    const double a = m.m11(), b = m.m12(), c = m.m21(), dd = m.m22();
    d.tx = m.dx();
    d.ty = m.dy();
    d.sx = std::hypot(a, b);
    const double an = d.sx > 0 ? a / d.sx : 1, bn = d.sx > 0 ? b / d.sx : 0;
    const double skewRaw = an * c + bn * dd;
    const double cr = c - an * skewRaw, dr = dd - bn * skewRaw;
    // A mirrored transform keeps its mirror in the y scale.
    d.sy = std::hypot(cr, dr) * (a * dd - b * c < 0 ? -1 : 1);
    d.skew = d.sy != 0 ? skewRaw / d.sy : 0;
    d.angle = std::atan2(bn, an);
    return d;
}

// The inverse of decompose: the 90° example above recomposes to m11 0, m12 1, m21 -1, m22 0.
QTransform recompose(const Decomposed &d)
{
    const double cs = std::cos(d.angle), sn = std::sin(d.angle);
    return QTransform(cs * d.sx, sn * d.sx, (cs * d.skew - sn) * d.sy, (sn * d.skew + cs) * d.sy, d.tx, d.ty);
}

// Whom a completion belongs to: once an owner was given and is gone, nothing runs.
struct Owner {
    QPointer<QObject> object;
    bool given = false;

    void set(QObject *owner)
    {
        object = owner;
        given = owner != nullptr;
    }
    bool alive() const { return !given || object; }
};

// Shared by the tracks of one commit. live counts tracks not yet interrupted, interrupted makes
// the group report unfinished, and done stops a second finish through interruptTrack or
// finishGroup.
struct Group {
    QString name;
    void *context = nullptr;
    Owner completionOwner;
    Owner didStopOwner;
    double start = 0;
    double delay = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::function<void(bool)> completion;
    Animation::DidStop didStop;
    int live = 0;
    bool interrupted = false;
    bool done = false;
    bool virtualClock = false;
    TimerHandle endTimer;

    void finish(bool finished, bool later)
    {
        done = true;
        endTimer.cancel();
        // The callbacks and their data are copied into the closure, so a deferred run does not
        // need the group to exist. Completion runs before didStop.
        auto run = [completion = completion, didStop = didStop, completionOwner = completionOwner,
                    didStopOwner = didStopOwner, name = name, context = context, finished] {
            if (completion && completionOwner.alive())
                completion(finished);
            if (didStop && didStopOwner.alive())
                didStop(name, finished, context);
        };
        if (later)
            mainAsync(std::move(run));
        else
            run();
    }
};

// current is the value last applied, which a later block on the same property takes as its start.
struct Track {
    QPointer<QWidget> view;
    AnimatedProperty property = AnimatedProperty::Frame;
    QVariant from;
    QVariant to;
    QVariant current;
    std::shared_ptr<Group> group;
};

struct Change {
    QPointer<QWidget> view;
    AnimatedProperty property;
    QVariant from;
    QVariant to;
};

struct Block {
    QString name;
    void *context = nullptr;
    bool named = false;
    bool disabled = false;
    double duration = Animation::kDefaultDuration;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    Animation::DidStop didStop;
    Owner didStopOwner;
    std::function<void(bool)> completion;
    Owner completionOwner;
    std::vector<Change> changes;
};

// The current context's animations.
struct Engine {
    std::vector<Block> blocks;
    std::vector<std::shared_ptr<Track>> running;
    TimerHandle ticker;
    QStringList names;
};

Engine &engine()
{
    return Context::current().service<Engine>();
}

void applyPresentation(QWidget *view, AnimatedProperty property, const QVariant &value)
{
    switch (property) {
    case AnimatedProperty::Frame: {
        const QSize before = view->size();
        // Geometry is integral, so the interpolated rect is converted with toRect.
        view->setGeometry(value.toRectF().toRect());
        // As for a frame set at once: a hidden view hears of its size only when shown, without the
        // size it had, so its subviews follow their masks now.
        if (view->testAttribute(Qt::WA_PendingResizeEvent) && view->size() != before)
            applyAutoresizing(view, before);
        break;
    }
    case AnimatedProperty::Alpha:
        detail::setLayerOpacity(view, value.toDouble());
        break;
    case AnimatedProperty::Transform:
        detail::setLayerTransform(view, value.value<QTransform>());
        break;
    }
}

// p is the eased progress. Frame and alpha mix linearly; a transform mixes through its
// decomposition.
QVariant interpolateValue(AnimatedProperty property, const QVariant &from, const QVariant &to, double p)
{
    switch (property) {
    case AnimatedProperty::Frame: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        auto mix = [p](double x, double y) { return x + (y - x) * p; };
        return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
    }
    case AnimatedProperty::Alpha:
        return from.toDouble() + (to.toDouble() - from.toDouble()) * p;
    case AnimatedProperty::Transform:
        return QVariant::fromValue(Animation::interpolate(from.value<QTransform>(), to.value<QTransform>(), p));
    }
    // Reached only for a property outside the enumerators.
    return to;
}

std::shared_ptr<Track> findRunning(const QWidget *view, AnimatedProperty property)
{
    for (const auto &track : engine().running)
        if (track->view == view && track->property == property)
            return track;
    return nullptr;
}

void removeTrack(const std::shared_ptr<Track> &track)
{
    auto &running = engine().running;
    running.erase(std::remove(running.begin(), running.end(), track), running.end());
    if (running.empty())
        engine().ticker.cancel();
}

// A track that stops before its end: the block learns it did not finish.
void interruptTrack(const std::shared_ptr<Track> &track)
{
    // Example: a group of two tracks with one interrupted keeps live at 1 and reports false when
    // its timer ends. When both are interrupted, live reaches 0 and the group finishes, deferred,
    // with false.
    removeTrack(track);
    const auto &group = track->group;
    if (group->done)
        return;
    group->interrupted = true;
    if (--group->live == 0)
        group->finish(false, true);
}

void finishGroup(const std::shared_ptr<Group> &group)
{
    if (group->done)
        return;
    // A copy, because removeTrack changes running during the loop. Each track's live view snaps to
    // its target, while a destroyed view marks the group unfinished. The callbacks run at once.
    const auto running = engine().running;
    for (const auto &track : running) {
        if (track->group != group)
            continue;
        removeTrack(track);
        if (track->view)
            applyPresentation(track->view, track->property, track->to);
        else
            group->interrupted = true;
    }
    group->finish(!group->interrupted, false);
}

// Switching the clock between real and virtual time drops its timers; animations begun on the
// other clock end where they were headed.
void purgeStale()
{
    const Clock &clock = Clock::instance();
    std::vector<std::shared_ptr<Group>> stale;
    for (const auto &track : engine().running) {
        const auto &g = track->group;
        // A group is stale when it began on the other clock kind or its start lies ahead of the
        // clock's current time; 1e-9 absorbs equal times.
        if (g->virtualClock != clock.isVirtual() || clock.monotonic() + 1e-9 < g->start)
            stale.push_back(g);
    }
    for (const auto &g : stale)
        finishGroup(g);
}

void tick()
{
    const double now = Clock::instance().monotonic();
    // A copy, because interruptTrack and finishGroup change running. A group with several overdue
    // tracks is listed several times; the done check makes the repeats no-ops.
    const auto running = engine().running;
    std::vector<std::shared_ptr<Group>> ended;
    for (const auto &track : running) {
        if (!track->view) {
            interruptTrack(track);
            continue;
        }
        const Group &g = *track->group;
        // Example: start 10, delay 0.1 and duration 0.3 give local 0.5 at 10.25. Tracks still in
        // their delay keep the from value applied at commit. A zero duration counts as 1.
        const double local = g.duration > 0 ? (now - g.start - g.delay) / g.duration : 1.0;
        if (local < 0)
            continue;
        // The end timer finishes a block; this only catches one whose timer the clock dropped.
        if (now > g.start + g.delay + g.duration + kTick)
            ended.push_back(track->group);
        track->current = interpolateValue(track->property, track->from, track->to,
                                          ease(g.curve, std::min(local, 1.0)));
        applyPresentation(track->view, track->property, track->current);
    }
    for (const auto &g : ended)
        finishGroup(g);
}

// A fresh ticker for each block: the clock drops its timers when it switches between real and
// virtual time, and a handle cannot tell.
void restartTicker()
{
    Engine &e = engine();
    e.ticker.cancel();
    if (!e.running.empty())
        e.ticker = Clock::instance().every(kTick, tick);
}

void commitBlock(Block block)
{
    Engine &e = engine();
    // Stale groups finish first, so a view is not driven by a group whose timers were dropped.
    purgeStale();
    if (block.named)
        e.names << block.name;

    auto group = std::make_shared<Group>();
    group->name = block.name;
    group->context = block.context;
    group->completion = std::move(block.completion);
    group->completionOwner = block.completionOwner;
    group->didStop = std::move(block.didStop);
    group->didStopOwner = block.didStopOwner;
    // Negative delay and duration are treated as zero.
    group->delay = std::max(0.0, block.delay);
    group->duration = std::max(0.0, block.duration);
    group->curve = block.curve;
    group->start = Clock::instance().monotonic();
    group->virtualClock = Clock::instance().isVirtual();

    std::vector<std::shared_ptr<Track>> tracks;
    for (Change &change : block.changes) {
        // Changes whose view was destroyed after capture are skipped.
        if (!change.view)
            continue;
        if (auto old = findRunning(change.view, change.property))
            interruptTrack(old);
        auto track = std::make_shared<Track>();
        track->view = change.view;
        track->property = change.property;
        track->from = change.from;
        track->to = change.to;
        track->current = change.from;
        track->group = group;
        tracks.push_back(track);
    }
    // With nothing to animate or no time to do it in, targets apply at once and the completion
    // still runs later, with true.
    if (tracks.empty() || group->delay + group->duration <= 0) {
        for (const auto &track : tracks)
            applyPresentation(track->view, track->property, track->to);
        group->finish(true, true);
        return;
    }
    for (const auto &track : tracks) {
        e.running.push_back(track);
        // The start value goes on screen now, so the view shows it throughout the delay.
        applyPresentation(track->view, track->property, track->from);
    }
    group->live = int(tracks.size());
    // The timer closure holds only a weak reference; the group owns endTimer, so a strong one
    // would keep the group alive through its own timer.
    std::weak_ptr<Group> weak = group;
    group->endTimer = Clock::instance().after(group->delay + group->duration, [weak] {
        if (auto g = weak.lock())
            finishGroup(g);
    });
    restartTicker();
}

Block &openBlock()
{
    Engine &e = engine();
    // A setter called outside a block warns and opens a default unnamed block, which stays open
    // until commit.
    if (e.blocks.empty()) {
        qCWarning(lcView) << "animation setting outside a block";
        e.blocks.emplace_back();
    }
    return e.blocks.back();
}

} // namespace

// Pushes a named block that must be closed by commit; setters and captured changes between them go
// into it.
void Animation::begin(const QString &name, void *context)
{
    Block block;
    block.name = name;
    block.context = context;
    block.named = true;
    engine().blocks.push_back(std::move(block));
}

void Animation::setDuration(double seconds)
{
    openBlock().duration = seconds;
}

void Animation::setDelay(double seconds)
{
    openBlock().delay = seconds;
}

void Animation::setCurve(AnimationCurve curve)
{
    openBlock().curve = curve;
}

void Animation::setDidStop(QObject *owner, DidStop didStop)
{
    Block &block = openBlock();
    block.didStop = std::move(didStop);
    block.didStopOwner.set(owner);
}

void Animation::commit()
{
    // Pops and commits the innermost open block.
    Engine &e = engine();
    if (e.blocks.empty()) {
        qCWarning(lcView) << "animation commit without a block";
        return;
    }
    Block block = std::move(e.blocks.back());
    e.blocks.pop_back();
    commitBlock(std::move(block));
}

void Animation::animate(QObject *owner, double duration, double delay, AnimationCurve curve,
                        const std::function<void()> &changes, std::function<void(bool)> completion)
{
    Block block;
    block.duration = duration;
    block.delay = delay;
    block.curve = curve;
    block.completion = std::move(completion);
    block.completionOwner.set(owner);
    engine().blocks.push_back(std::move(block));
    // changes runs with the block open, so the property setters it calls are captured instead of
    // applied.
    if (changes)
        changes();
    Block taken = std::move(engine().blocks.back());
    engine().blocks.pop_back();
    commitBlock(std::move(taken));
}

void Animation::animate(QObject *owner, double duration, const std::function<void()> &changes,
                        std::function<void(bool)> completion)
{
    animate(owner, duration, 0, AnimationCurve::EaseInOut, changes, std::move(completion));
}

void Animation::performWithoutAnimation(const std::function<void()> &changes)
{
    // A disabled block makes captureChange return false and interrupt running tracks, so changes
    // apply directly. It is popped without a commit and runs no callbacks.
    Block block;
    block.disabled = true;
    engine().blocks.push_back(std::move(block));
    if (changes)
        changes();
    engine().blocks.pop_back();
}

bool Animation::isAnimating(const QWidget *view)
{
    // Counts only running tracks, unlike detail::isAnimating, which also sees changes held in open
    // blocks.
    for (const auto &track : engine().running)
        if (track->view == view)
            return true;
    return false;
}

void Animation::removeAllAnimations(QWidget *view)
{
    const auto running = engine().running;
    for (const auto &track : running) {
        if (track->view != view)
            continue;
        // Each of the view's tracks is interrupted, so its block reports unfinished, and then
        // snapped to its target.
        interruptTrack(track);
        applyPresentation(view, track->property, track->to);
    }
}

QStringList Animation::committedNames()
{
    return engine().names;
}

QTransform Animation::interpolate(const QTransform &from, const QTransform &to, double p)
{
    // The endpoints are returned exactly; only values in between go through decomposition.
    if (p <= 0)
        return from;
    if (p >= 1)
        return to;
    const Decomposed a = decompose(from);
    Decomposed b = decompose(to);
    // The short way round.
    if (b.angle - a.angle > std::numbers::pi)
        b.angle -= 2 * std::numbers::pi;
    else if (a.angle - b.angle > std::numbers::pi)
        b.angle += 2 * std::numbers::pi;
    auto mix = [p](double x, double y) { return x + (y - x) * p; };
    Decomposed m;
    m.sx = mix(a.sx, b.sx);
    m.sy = mix(a.sy, b.sy);
    m.angle = mix(a.angle, b.angle);
    m.skew = mix(a.skew, b.skew);
    m.tx = mix(a.tx, b.tx);
    m.ty = mix(a.ty, b.ty);
    return recompose(m);
}

namespace detail {

bool captureChange(QWidget *view, AnimatedProperty property, const QVariant &from, const QVariant &to)
{
    Engine &e = engine();
    const auto running = findRunning(view, property);
    // Outside a block or inside a disabled one, the caller applies the value itself. A running
    // track is interrupted so the ticker does not overwrite that value.
    if (e.blocks.empty() || e.blocks.back().disabled) {
        if (running)
            interruptTrack(running);
        return false;
    }
    Block &block = e.blocks.back();
    for (Change &change : block.changes) {
        // A property set twice in one block keeps its first start value and takes the newest
        // target.
        if (change.view == view && change.property == property) {
            change.to = to;
            return true;
        }
    }
    // Start from what is on screen, which differs from the target while a property moves.
    block.changes.push_back({view, property, running ? running->current : from, to});
    return true;
}

// True only inside an open block that is not disabled, where setters are captured.
bool capturingChanges()
{
    const Engine &e = engine();
    return !e.blocks.empty() && !e.blocks.back().disabled;
}

// True for a running track or for a change waiting in any open block.
bool isAnimating(const QWidget *view, AnimatedProperty property)
{
    const Engine &e = engine();
    if (findRunning(view, property))
        return true;
    for (const Block &block : e.blocks)
        for (const Change &change : block.changes)
            if (change.view == view && change.property == property)
                return true;
    return false;
}

namespace {
// Where the view draws, in its superview's coordinates: its frame, or as far as its transform takes it.
QRect coveredArea(const QWidget *view)
{
    const auto *effect = dynamic_cast<const LayerEffect *>(view->graphicsEffect());
    if (!effect || effect->transform.isIdentity())
        return view->geometry();
    // The effect's bounding rect is in the view's own coordinates, so it is moved by the view's
    // position.
    return effect->boundingRect().toAlignedRect().translated(view->pos());
}

// Repaints the part of the superview that the view covered before and covers no longer.
void repaintUncovered(QWidget *view, const QRect &before)
{
    QWidget *superview = view->parentWidget();
    if (!superview || view->isWindow() || !view->isVisible())
        return;
    // Example: a covered area shrinking from 0,0,100,100 to 25,25,50,50 repaints the ring between
    // them on the superview.
    const QRegion uncovered = QRegion(before) - QRegion(coveredArea(view));
    if (!uncovered.isEmpty())
        superview->update(uncovered);
}

// Qt draws no effect of a widget it sees hidden: the superview drawing the view draws the layer,
// wherever the transform took it.
void repaintDrawingSuperview(QWidget *view)
{
    // Only a View that its superview draws needs this.
    const auto *own = qobject_cast<View *>(view);
    if (!own || !own->isDrawnBySuperview())
        return;
    if (auto *superview = qobject_cast<View *>(view->parentWidget()))
        superview->setNeedsDisplay();
}
} // namespace

void setLayerOpacity(QWidget *view, double opacity)
{
    // Opacity is clamped to 0 through 1, and an effect is created only below 1. At 1 with no
    // effect there is nothing to change.
    opacity = std::clamp(opacity, 0.0, 1.0);
    LayerEffect *effect = layerEffect(view, opacity < 1.0);
    if (!effect)
        return;
    effect->opacity = opacity;
    dropIfNeutral(view, effect);
    repaintDrawingSuperview(view);
}

void setLayerTransform(QWidget *view, const QTransform &transform)
{
    LayerEffect *effect = layerEffect(view, !transform.isIdentity());
    if (!effect)
        return;
    // Measured before the change so the area the old transform reached is known.
    const QRect before = coveredArea(view);
    effect->transform = transform;
    dropIfNeutral(view, effect);
    // Qt repaints where the view now draws; where only the old transform reached is left as it was
    // on a real display (a shrinking pop-up would keep its edges there).
    repaintUncovered(view, before);
    repaintDrawingSuperview(view);
}

double layerOpacity(const QWidget *view)
{
    const auto *effect = dynamic_cast<const LayerEffect *>(view->graphicsEffect());
    // A view without a LayerEffect reads as fully opaque.
    return effect ? effect->opacity : 1.0;
}

QTransform layerTransform(const QWidget *view)
{
    const auto *effect = dynamic_cast<const LayerEffect *>(view->graphicsEffect());
    // A view without a LayerEffect reads as untransformed.
    return effect ? effect->transform : QTransform();
}

} // namespace detail

} // namespace kit
