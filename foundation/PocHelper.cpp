/*
 * Answers range, direction and ray questions, edits transform trees, fills number placeholders in
 * description texts, reads vectors from JSON and starts or stops animations. The public
 * description forms all pack their arguments into one DescriptionParts and let Describe do the
 * replacing, while the ray test is built on the two line-distance functions. No state is kept
 * here, but calls do touch the engine's random source and the shared post-effect texture width. A
 * null object, transform or animation makes a call do nothing, or return null or false.
 */
#include "foundation/PocHelper.h"

#include "foundation/StringFormat.h"
#include "presentation/CameraImageMirror.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"

#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace rpg {
namespace {

using engine::Vector3;

// Smallest upgrade delta that is shown, compared with the delta before any percent scaling.
constexpr float kUpgradeDeltaMin = 0.0001f;

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again and "%%%%" becomes "%%", not "%". The pattern must not be empty: it would match
// at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

std::string Fixed(float value, int precision) {
    // Held to 0..99 so that the format is "F" with one or two digits; -1 gives "F0".
    const int p = precision < 0 ? 0 : (precision > 99 ? 99 : precision);
    return StringFormat::FormatValue(FormatArg(value), "F" + std::to_string(p)).text;
}

std::string WithDelta(std::string shown, float delta, int precision, bool percent) {
    // Negative and tiny deltas add nothing, so a value that drops in an upgrade shows no suffix.
    if (delta >= kUpgradeDeltaMin) {
        shown += "(+";
        // A percent delta is in hundredths like its value: 250 at precision 1 gives "(+2.5%)".
        shown += Fixed(percent ? delta * 0.01f : delta, precision);
        shown += percent ? "%)" : ")";
    }
    return shown;
}

std::string Key(char letter) {
    // The braces make a two-character string; parentheses would select the count constructor and
    // repeat the letter 37 times, the code of '%'.
    return std::string{'%', letter};
}
std::string NextKey(char letter) {
    // For 'a' this is "%(a+1)". The bracket after the percent sign keeps the plain key "%a" from
    // matching inside it.
    return std::string("%(") + letter + "+1)";
}

// The shared steps of the three description forms; next and deltas may be empty.
struct DescriptionParts {
    float seconds = 0.0f;
    // The spans only view the caller's arrays, which must stay alive until Describe returns.
    std::span<const float> values{};
    std::span<const float> nextValues{};
    float rate = 0.0f;
    // The three delta fields are read for output only when this is set.
    bool upgrade = false;
    float deltaSeconds = 0.0f;
    std::span<const float> deltaValues{};
    float deltaRate = 0.0f;
    int secondPrecision = 0;
    // Serves "%r" as well as the lower-case value forms, with their next values and deltas.
    int percentPrecision = 0;
    int valuePrecision = 0;
};

// Works on a copy of the template, one full pass per placeholder. A key with no value behind it
// stays in the text as written.
std::string Describe(std::string_view desc, const DescriptionParts& d) {
    std::string text(desc);
    const auto shown = [&](float value, int precision, float delta, bool percent) {
        std::string s = Fixed(value, precision);
        return d.upgrade ? WithDelta(std::move(s), delta, precision, percent) : s;
    };
    // Seconds and rate go before the letters, so "%t" and "%r" are already used up when values 19
    // ('t') and 17 ('r') come round; their upper-case forms are not affected.
    ReplaceAll(text, "%t", shown(d.seconds, d.secondPrecision, d.deltaSeconds, false));
    // The rate is scaled by 100 but its delta is shown as given: 0.25 with a delta of 5 reads
    // "25(+5)" at precision 0.
    ReplaceAll(text, "%r", shown(d.rate * 100.0f, d.percentPrecision, d.deltaRate, false));
    // Placeholders run from "a"/"A"; values past "z" have no letter.
    const std::size_t count = d.values.size() < 26 ? d.values.size() : 26;
    for (std::size_t i = 0; i < count; ++i) {
        const char lower = static_cast<char>('a' + i);
        const char upper = static_cast<char>('A' + i);
        // A delta list shorter than the values counts as 0 for the rest, which is below the
        // display threshold.
        const float delta = i < d.deltaValues.size() ? d.deltaValues[i] : 0.0f;
        // Lower case shows the value as a percentage in hundredths, upper case the raw number:
        // 1250 gives "12.5" for "%a" at precision 1 and "1250" for "%A" at precision 0.
        ReplaceAll(text, Key(lower), shown(d.values[i] * 0.01f, d.percentPrecision, delta, true));
        if (i < d.nextValues.size()) {
            ReplaceAll(text, NextKey(lower), Fixed(d.nextValues[i] * 0.01f, d.percentPrecision));
        }
        ReplaceAll(text, Key(upper), shown(d.values[i], d.valuePrecision, delta, false));
        if (i < d.nextValues.size()) {
            ReplaceAll(text, NextKey(upper), Fixed(d.nextValues[i], d.valuePrecision));
        }
    }
    // Runs last, when the keys have been filled: "%a%%" has become "12.5%%" by now and ends as
    // "12.5%".
    ReplaceAll(text, "%%", "%");
    return text;
}

// Longer lists pass too, and only the first count items are checked. Callers need this before
// get<float>(), which throws on a string.
bool IsCfgNumberList(const nlohmann::json& obj, std::size_t count) {
    if (!obj.is_array() || obj.size() < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!obj[i].is_number()) {
            return false;
        }
    }
    return true;
}

// Sets the parent before its children, one recursion level per tree depth. t must not be null;
// SetLayer checks that once for the whole tree.
void SetLayerTree(engine::Transform* t, int layer) {
    t->gameObject()->set_layer(layer);
    for (int i = 0; i < t->childCount(); ++i) {
        SetLayerTree(t->GetChild(i), layer);
    }
}

// The speed is stored on the clip's state and not put back here, so a clip played at -1 keeps that
// speed until something sets another.
void PlayClipAtSpeed(engine::Animation* anim, float speed) {
    if (anim == nullptr || !anim->clip) {
        return;
    }
    const std::string name = anim->clip->name();
    if (engine::AnimationState* state = (*anim)[name]) {
        state->speed = speed;
    }
    anim->Play(name);
}

} // namespace

bool PocHelper::IsInRange(Vector3 v, Vector3 min, Vector3 max) noexcept {
    return min.x <= v.x && v.x <= max.x && min.y <= v.y && v.y <= max.y && min.z <= v.z && v.z <= max.z;
}

bool PocHelper::IsInRange(Vector3 v, Vector3 min, Vector3 max, float compareDeviation) noexcept {
    // Widens both ends of each axis: with 0..10 and 0.5, values from -0.5 to 10.5 pass. A negative
    // deviation narrows the range.
    const float e = compareDeviation;
    return min.x - e <= v.x && v.x <= max.x + e && min.y - e <= v.y && v.y <= max.y + e && min.z - e <= v.z &&
           v.z <= max.z + e;
}

Vector3 PocHelper::ClampPosition(Vector3 v, Vector3 min, Vector3 max) noexcept {
    // With lo above hi the result depends on the test order: for lo 5 and hi 3, 4 becomes 5 while
    // 6 becomes 3.
    const auto clamp = [](float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); };
    return {clamp(v.x, min.x, max.x), clamp(v.y, min.y, max.y), clamp(v.z, min.z, max.z)};
}

Vector3 PocHelper::RandomPosition(Vector3 min, Vector3 max) {
    // Separate statements fix the order of the draws; changing it would change the positions a
    // given random sequence produces.
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    const float z = engine::Random::Range(min.z, max.z);
    return {x, y, z};
}

// Scales v1 to match v2 on v1's largest axis and compares what is left. For (0,2,0) and (0.01,6,0)
// the factor is 3 and the rest (0.01,0,0), which passes at 0.05. The deviation applies at v2's
// length, so a longer v2 must match more closely in angle.
bool PocHelper::DirEqual(Vector3 v1, Vector3 v2, float compareDeviation) noexcept {
    int axis = 0;
    // Picks the axis where v1 is largest in size, which keeps the later division away from the
    // smaller components.
    if (std::fabs(v1.x) < std::fabs(v1.y) || std::fabs(v1.x) < std::fabs(v1.z)) {
        axis = std::fabs(v1.y) < std::fabs(v1.z) ? 2 : 1;
    }
    // The largest component is within the deviation, so v1 counts as zero and matches only a v2
    // that does too.
    if (std::fabs(v1[axis]) <= compareDeviation) {
        return std::fabs(v2.x) <= compareDeviation && std::fabs(v2.y) <= compareDeviation &&
               std::fabs(v2.z) <= compareDeviation;
    }
    // Opposite signs, or a v2 of zero on this axis, cannot be a positive multiple of v1.
    if (v1[axis] * v2[axis] <= 0.0f) {
        return false;
    }
    const float k = v2[axis] / v1[axis];
    const Vector3 rest = v2 - v1 * k;
    return std::fabs(rest.x) <= compareDeviation && std::fabs(rest.y) <= compareDeviation &&
           std::fabs(rest.z) <= compareDeviation;
}

float PocHelper::MinSqrDistanceOfLine(Vector3 p1, Vector3 d1, Vector3 p2, Vector3 d2, float& resultT1,
                                      float& resultT2) noexcept {
    const Vector3 n = Vector3::Cross(d1, d2);
    const float nn = n.sqrMagnitude();
    // Nearly parallel lines have no unique closest pair, and dividing by nn would blow up. So p1
    // is kept and projected onto the second line.
    if (nn < 0.00001f) {
        resultT1 = 0.0f;
        resultT2 = Vector3::Dot(p1 - p2, d2);
    } else {
        const Vector3 delta = p2 - p1;
        // Dividing by the squared length of n makes this hold for directions of any length. For p1
        // (0,0,0), d1 (1,0,0), p2 (3,5,4), d2 (0,0,1), t1 is 3 and t2 is -4; the points (3,0,0)
        // and (3,5,0) give 25.
        resultT1 = Vector3::Dot(Vector3::Cross(delta, d2), n) / nn;
        resultT2 = Vector3::Dot(Vector3::Cross(delta, d1), n) / nn;
    }
    return ((p1 + d1 * resultT1) - (p2 + d2 * resultT2)).sqrMagnitude();
}

float PocHelper::SqrDistanceToLine(Vector3 p, Vector3 p0, Vector3 d, float& t) noexcept {
    // The projection of p - p0 on d, a true distance along the line only because d has length one.
    t = Vector3::Dot(p - p0, d);
    return (p - (p0 + d * t)).sqrMagnitude();
}

// Narrows down in steps: first the full line against the endless axis, then the case of an
// approach behind the origin, then the height. Distances must be strictly below the radius, so a
// ray that just touches the side misses.
bool PocHelper::RayHitCheckCylinder(const engine::Ray& r, Vector3 p, float radius, float height) noexcept {
    const Vector3 up = Vector3::up();
    const Vector3 top = p + up * height;
    const float radiusSq = radius * radius;
    float t1 = 0.0f;
    float t2 = 0.0f;
    // t1 is the place along the ray and t2 the height above p. A vertical ray runs parallel to the
    // axis, giving t1 = 0 and the origin's own height as t2.
    if (MinSqrDistanceOfLine(r.origin(), r.direction(), p, up, t1, t2) >= radiusSq) {
        return false;
    }
    if (t1 < 0.0f) {
        // The closest approach lies behind the origin: what counts is the origin itself.
        float t = 0.0f;
        if (SqrDistanceToLine(r.origin(), p, up, t) >= radiusSq) {
            return false;
        }
        if (t > 0.0f && t < height) {
            return true;
        }
        // Beyond either end the origin must lie within the radius of that end's centre: with
        // radius 2, a point 1 above the centre of the top passes.
        const float toBase = (r.origin() - p).sqrMagnitude();
        const float toTop = (r.origin() - top).sqrMagnitude();
        return (toBase < toTop ? toBase : toTop) < radiusSq;
    }
    if (t2 > 0.0f && t2 < height) {
        return true;
    }
    float unused = 0.0f;
    // The closest approach is outside the height, so the ray's line must pass within the radius of
    // the base or top centre.
    const float baseSq = SqrDistanceToLine(p, r.origin(), r.direction(), unused);
    const float topSq = SqrDistanceToLine(top, r.origin(), r.direction(), unused);
    return (baseSq < topSq ? baseSq : topSq) < radiusSq;
}

void PocHelper::SetLayer(engine::Transform* t, int layer) {
    if (t != nullptr) {
        SetLayerTree(t, layer);
    }
}

engine::GameObject* PocHelper::CreateTransformHolder(engine::GameObject* go) {
    if (go == nullptr) {
        return nullptr;
    }
    engine::GameObject* holder = engine::GameObject::Create("Holder_" + go->name());
    engine::Transform* h = holder->transform();
    // Reads go's parent before go is moved below; afterwards the parent would be the holder
    // itself.
    h->SetParent(go->transform()->parent(), false);
    h->set_localPosition(Vector3::zero());
    h->set_localRotation(engine::Quaternion::identity());
    h->set_localScale(Vector3::one());
    // activeInHierarchy counts the ancestors as well, so an active go under an inactive parent
    // gets an inactive holder.
    holder->SetActive(go->activeInHierarchy());
    go->transform()->SetParent(h, true);
    // From here on the holder's own flag decides whether go shows.
    go->SetActive(true);
    return holder;
}

engine::Transform* PocHelper::CreateTransformHolder(engine::Transform* t) {
    engine::GameObject* holder = CreateTransformHolder(t != nullptr ? t->gameObject() : nullptr);
    return holder != nullptr ? holder->transform() : nullptr;
}

// Compares t before its children and finishes one child's subtree before the next, so a deep match
// under the first child wins over a direct second child.
engine::Transform* PocHelper::SearchFirstInChildrenByName(engine::Transform* t, std::string_view name) {
    if (t == nullptr) {
        return nullptr;
    }
    if (t->name() == name) {
        return t;
    }
    for (int i = 0; i < t->childCount(); ++i) {
        if (engine::Transform* found = SearchFirstInChildrenByName(t->GetChild(i), name)) {
            return found;
        }
    }
    return nullptr;
}

void PocHelper::AttachChild(engine::Transform* t, engine::Transform* child, std::string_view path, bool isFullPath) {
    if (t == nullptr || child == nullptr) {
        return;
    }
    engine::Transform* parent = t;
    if (!path.empty()) {
        // The name search starts at t itself, so a path equal to t's name attaches the child
        // directly to t.
        parent = isFullPath ? t->Find(path) : SearchFirstInChildrenByName(t, path);
    }
    if (parent != nullptr) {
        child->SetParent(parent, true);
    }
}

std::string PocHelper::FormatDescription(std::string_view desc, float seconds, std::span<const float> values,
                                         float rate, int secondPrecision, int percentPrecision, int valuePrecision) {
    // upgrade stays false and nextValues empty, so "%(a+1)" in the template is left as it is.
    return Describe(desc, {.seconds = seconds,
                           .values = values,
                           .nextValues = {},
                           .rate = rate,
                           .secondPrecision = secondPrecision,
                           .percentPrecision = percentPrecision,
                           .valuePrecision = valuePrecision});
}

std::string PocHelper::FormatDescription(std::string_view desc, float seconds, std::span<const float> values,
                                         std::span<const float> nextValues, float rate, int secondPrecision,
                                         int percentPrecision, int valuePrecision) {
    return Describe(desc, {.seconds = seconds,
                           .values = values,
                           .nextValues = nextValues,
                           .rate = rate,
                           .secondPrecision = secondPrecision,
                           .percentPrecision = percentPrecision,
                           .valuePrecision = valuePrecision});
}

std::string PocHelper::FormatUpgradeDescription(std::string_view desc, float seconds, std::span<const float> values,
                                                float rate, float deltaSeconds, std::span<const float> deltaValues,
                                                float deltaRate, int secondPrecision, int percentPrecision,
                                                int valuePrecision) {
    // Designated initializers must follow the declaration order of DescriptionParts, so moving a
    // field there means moving it here.
    return Describe(desc, {.seconds = seconds,
                           .values = values,
                           .nextValues = {},
                           .rate = rate,
                           .upgrade = true,
                           .deltaSeconds = deltaSeconds,
                           .deltaValues = deltaValues,
                           .deltaRate = deltaRate,
                           .secondPrecision = secondPrecision,
                           .percentPrecision = percentPrecision,
                           .valuePrecision = valuePrecision});
}

Vector3 PocHelper::ConvertCfgVector3(const nlohmann::json& obj) {
    // A malformed entry yields the zero vector, which callers cannot tell from a configured
    // [0,0,0].
    if (!IsCfgNumberList(obj, 3)) {
        return Vector3::zero();
    }
    return {obj[0].get<float>(), obj[1].get<float>(), obj[2].get<float>()};
}

engine::Vector2 PocHelper::ConvertCfgVector2(const nlohmann::json& obj) {
    if (!IsCfgNumberList(obj, 2)) {
        return engine::Vector2::zero();
    }
    return {obj[0].get<float>(), obj[1].get<float>()};
}

void PocHelper::SetObjectCameraMirror(engine::Transform* t, bool mirror, int resolutionWidth) {
    if (t == nullptr) {
        return;
    }
    for (engine::Camera* camera : t->gameObject()->GetComponentsInChildren<engine::Camera>(true)) {
        engine::GameObject* go = camera->gameObject();
        auto* image = go->GetComponent<CameraImageMirror>();
        if (image == nullptr) {
            // Added even when mirror is false, and then disabled straight away.
            image = go->AddComponent<CameraImageMirror>();
        }
        if (image != nullptr) {
            image->set_enabled(mirror);
        }
    }
    // Set once for all cameras, even when t has none; switching the mirror off leaves the last
    // width in place.
    if (mirror) {
        PostEffectHelper::renderTextureWidth = resolutionWidth;
    }
}

void PocHelper::PlayGoAnim(engine::GameObject* go, std::string_view animOrStateName) {
    if (go == nullptr) {
        return;
    }
    go->SetActive(true);
    if (auto* anim = go->GetComponent<engine::Animation>()) {
        anim->set_enabled(true);
        // A name wins over the automatic setting; the legacy animation wins over an animator on
        // the same object.
        if (!animOrStateName.empty()) {
            anim->Play(animOrStateName);
        } else if (!anim->playAutomatically) {
            anim->Play();
        } else {
            go->SetActive(false);
            go->SetActive(true);
        }
    } else if (auto* animator = go->GetComponent<engine::Animator>()) {
        animator->set_enabled(true);
        if (!animOrStateName.empty()) {
            animator->Play(animOrStateName);
        }
    }
}

// Unlike PlayGoAnim, an idle legacy animation does not end the search here: the animator is then
// tried. The object stays active even when there was nothing to stop.
void PocHelper::StopGoAnim(engine::GameObject* go) {
    if (go == nullptr) {
        return;
    }
    go->SetActive(true);
    auto* anim = go->GetComponent<engine::Animation>();
    if (anim != nullptr && anim->isPlaying()) {
        anim->Stop();
    } else if (auto* animator = go->GetComponent<engine::Animator>(); animator != nullptr && animator->enabled()) {
        animator->StopPlayback();
    }
}

bool PocHelper::IsPlayingAnim(std::span<engine::Animator* const> animators, bool ignoreRepeatMotion) {
    for (const engine::Animator* animator : animators) {
        if (animator == nullptr || !animator->enabled()) {
            continue;
        }
        if (animator->IsInTransition(0)) {
            return true;
        }
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        // ignoreRepeatMotion only drops the loop test: a looping state at 0.4 still counts as
        // playing in its first pass, while at 3.2 it counts only when the flag is false.
        if ((info.length > 0.0f && info.normalizedTime < 1.0f) || (!ignoreRepeatMotion && info.loop)) {
            return true;
        }
    }
    return false;
}

bool PocHelper::IsPlayingAnim(engine::GameObject* go, bool ignoreRepeatMotion) {
    if (go == nullptr) {
        return false;
    }
    // This vector owns the storage the span views during the call.
    const std::vector<engine::Animator*> animators = go->GetComponentsInChildren<engine::Animator>(false);
    return IsPlayingAnim(std::span<engine::Animator* const>(animators), ignoreRepeatMotion);
}

void PocHelper::ResetAnimationToStart(engine::Animation* anim) {
    PlayClipAtSpeed(anim, -1.0f);
}

void PocHelper::ReplayResetAnimation(engine::Animation* anim) {
    PlayClipAtSpeed(anim, 1.0f);
}

} // namespace rpg
