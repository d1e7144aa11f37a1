/*
 * Pops the VIP sign of a table in and out, and gives the points for sitting, looking and serving,
 * with the table's own position in place of an absent point.
 */
#include "core/service/TableBase.h"

#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace {

engine::Vector3 PointOr(const engine::Ref<engine::GameObject>& point,
                        const engine::Transform* fallback) {
    return point ? point->transform->Position() : fallback->Position();
}

}  // namespace

void TableBase::EnableVipSign() {
    engine::GameObject* sign = vipTableSign;
    if (!sign) return;
    const engine::Vector3 base{VipSignScale, VipSignScale, VipSignScale};
    // Stops a hide still under way, whose final callback would switch the sign off again.
    engine::Tween::Kill(sign->transform);
    sign->transform->SetLocalScale({0.0001f, 0.0001f, 0.0001f});
    sign->SetActive(true);
    // Overshoots from 0.005 to 0.0065, then settles back, 0.3 s each. The target lets a later Kill
    // find the sequence.
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(sign->transform, base * 1.3f, 0.3f))
        .Append(engine::Tween::Scale(sign->transform, base, 0.3f))
        .SetTarget(sign->transform);
}

void TableBase::DisableVipSign() {
    engine::GameObject* sign = vipTableSign;
    if (!sign) return;
    const engine::Vector3 base{VipSignScale, VipSignScale, VipSignScale};
    engine::Tween::Kill(sign->transform);
    // The sign may be destroyed during the 0.3 s of the animation; the reference then reads as
    // absent and the callback does nothing.
    engine::Ref<engine::GameObject> keep = sign;
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(sign->transform, base * 1.3f, 0.1f))
        .Append(engine::Tween::Scale(sign->transform, 0.0001f, 0.2f))
        .AppendCallback([keep] {
            if (keep) keep->SetActive(false);
        })
        .SetTarget(sign->transform);
}

engine::Vector3 TableBase::SitPoint() const {
    return PointOr(sitPosition, transform);
}
engine::Vector3 TableBase::LookPoint() const {
    return PointOr(lookPosition, transform);
}
engine::Vector3 TableBase::ServePoint() const {
    return PointOr(servePosition, transform);
}
