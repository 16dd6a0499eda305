// Joints on btGeneric6DofSpring2Constraint: hinges (one free angular axis with spring, limits and
// motor) and configurable joints (six axes locked, limited or free, with linear spring drives).
//
// Spring2's springs are solved as velocity rows whose impulse is capped by the spring force, so
// stiff drives hold a load without the blow-up of an explicit spring; we switch Bullet's own
// stiffness limiting off because it would cut an 8000 N/m finger drive to a few N/m.
#include <cmath>

#include "engine/bullet/world.h"
#include "engine/log.h"

namespace physics_detail {

namespace {
btVector3 AnyPerpendicular(const btVector3& n) {
  // btPlaneSpace1 writes x, y and z only; zeroed so the copy out carries no unset padding float.
  btVector3 p(0, 0, 0), q(0, 0, 0);
  btPlaneSpace1(n, p, q);
  return p;
}

// The joint's axes as a rotation: x = axis, y = secondary made orthogonal, z = x cross y.
btQuaternion JointBasis(const Vector3& axis, const Vector3& secondary) {
  const btVector3 x = ToBt(glm::normalize(axis));
  btVector3 y = ToBt(secondary);
  y -= x * x.dot(y);
  if (y.length2() < 1e-8f) y = AnyPerpendicular(x);
  y.normalize();
  const btVector3 z = x.cross(y);
  const btMatrix3x3 m(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  btQuaternion q;
  m.getRotation(q);
  return q;
}

btTransform ObjectPose(const Transform& t) {
  return ToBt(t.position(), t.rotation());
}

bool RotationLocked(const ConfigurableJoint& j) {
  using M = ConfigurableJointMotion;
  return j.angularXMotion() == M::Locked && j.angularYMotion() == M::Locked &&
         j.angularZMotion() == M::Locked;
}
}  // namespace

void PhysicsWorld::CaptureFrames(Joint& j) {
  JointRecord* rec = j.record_;
  if (!rec) return;
  const Transform& own = j.transform();
  const btTransform ownPose = ObjectPose(own);
  const btVector3 anchorWorld = ToBt(own.TransformPoint(j.anchor_));
  const btQuaternion basisWorld = ownPose.getRotation() * JointBasis(j.axis_, j.secondaryAxis_);
  rec->frameOwn = ownPose.inverse() * btTransform(basisWorld, anchorWorld);
  Rigidbody* cb = j.connectedBody_.get();
  btVector3 connectedWorld = anchorWorld;
  if (!j.autoConfigure_)
    connectedWorld =
        cb ? ToBt(cb->transform().TransformPoint(j.connectedAnchor_)) : ToBt(j.connectedAnchor_);
  const btTransform frameWorld(basisWorld, connectedWorld);
  rec->frameConnected = cb ? ObjectPose(cb->transform()).inverse() * frameWorld : frameWorld;
  if (j.autoConfigure_)
    j.connectedAnchor_ =
        cb ? cb->transform().InverseTransformPoint(ToGlm(connectedWorld)) : ToGlm(connectedWorld);
  DestroyJoint(*rec);
  rec->dirty = true;
}

void PhysicsWorld::DestroyJoint(JointRecord& j) {
  if (j.constraint) world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  for (BodyRecord* b : {j.own, j.connected})
    if (b) std::erase(b->joints, &j);
  j.own = j.connected = nullptr;
}

void PhysicsWorld::BuildJoint(JointRecord& j) {
  Joint* joint = j.joint.get();
  // A joint whose object is being destroyed (a bin replaced in the frame it was built) has no
  // live Rigidbody to find; it is about to go, which is not an authoring mistake.
  if (!joint || joint->destroyed()) return;
  auto* ownRb = joint->GetComponent<Rigidbody>();
  if (!ownRb || !ownRb->record_ || !ownRb->record_->body) {
    if (!ownRb && !j.reported) {
      LogError(Str("Joint on '", joint->gameObject().name(),
                   "' needs a Rigidbody on the same object; it does nothing"));
      j.reported = true;
    }
    return;
  }
  Rigidbody* cb = joint->connectedBody_.get();
  if (cb && (!cb->record_ || !cb->record_->body)) return;  // waits until the connected body is live
  if (cb == ownRb) {
    if (!j.reported)
      LogError(Str("Joint on '", joint->gameObject().name(), "' is connected to its own body"));
    j.reported = true;
    return;
  }
  j.dirty = false;
  BodyRecord* own = ownRb->record_;
  BodyRecord* other = cb ? cb->record_ : nullptr;
  btTransform inOwn = own->ObjectToBody().inverse() * j.frameOwn;
  btTransform inOther =
      other ? other->ObjectToBody().inverse() * j.frameConnected : j.frameConnected;
  btRigidBody& ownBody = *own->body;
  btRigidBody& otherBody = other ? *other->body : btTypedConstraint::getFixedBody();
  auto* cj = dynamic_cast<ConfigurableJoint*>(joint);
  j.rowsAtCentreOfMass = cj && RotationLocked(*cj);
  if (j.rowsAtCentreOfMass) {
    // With every rotation locked the two frames turn together, so where along them the linear
    // axes are measured changes no position or limit; it changes where their forces act. At the
    // anchor, a finger hanging below its slider is pushed at a lever from its centre of mass and
    // a squeeze against a bin twists it about the locked axes, which the solver lets give way.
    // At the lighter body's centre of mass the push turns nothing.
    const bool ownLighter = ownBody.getInvMass() >= otherBody.getInvMass();
    btTransform& light = ownLighter ? inOwn : inOther;
    btTransform& heavy = ownLighter ? inOther : inOwn;
    // From the frame's origin to the centre of mass (the body frame's origin), in frame axes.
    const btVector3 shift = light.getBasis().transpose() * -light.getOrigin();
    heavy.setOrigin(heavy.getOrigin() + heavy.getBasis() * shift);
    light.setOrigin(btVector3(0, 0, 0));
  }
  // Hinge angles read as the own body relative to the connected side (B relative to A);
  // configurable positions as the connected anchor relative to the own one.
  if (dynamic_cast<HingeJoint*>(joint))
    j.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(otherBody, ownBody, inOther, inOwn);
  else
    j.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(ownBody, otherBody, inOwn, inOther);
  j.own = own;
  j.connected = other;
  own->joints.push_back(&j);
  if (other) other->joints.push_back(&j);
  world_->addConstraint(j.constraint.get(), true);
  ApplyJointSettings(j);
}

void PhysicsWorld::ApplyJointSettings(JointRecord& j) {
  btGeneric6DofSpring2Constraint* c = j.constraint.get();
  Joint* joint = j.joint.get();
  if (!c || !joint) return;
  if (auto* h = dynamic_cast<HingeJoint*>(joint)) {
    for (int i = 0; i < 3; ++i) c->setLimit(i, 0, 0);
    c->setLimit(4, 0, 0);
    c->setLimit(5, 0, 0);
    // Spring2 measures the angle left-handed about the axis; ours is right-handed, so every
    // angle crossing into Bullet changes sign.
    if (h->useLimits_)
      c->setLimit(3, -h->limits_.max * Math::Deg2Rad, -h->limits_.min * Math::Deg2Rad);
    else
      c->setLimit(3, 1, -1);  // lower above upper: free
    c->setBounce(3, h->limits_.bounciness);
    // A sprung hinge without a motor of its own runs its spring on the axis motor, solved
    // implicitly by UpdateHingeSpring every step; Spring2's own spring is explicit and cuts its
    // damping to what one step carries, so a heavily damped arm swung as fast as a light one.
    // A hinge with a motor keeps Spring2's spring beside it.
    j.hasDrive = false;
    j.hasHingeSpring = h->useSpring_ && !h->useMotor_;
    c->enableSpring(3, h->useSpring_ && h->useMotor_);
    c->setStiffness(3, h->spring_.spring, false);
    c->setDamping(3, h->spring_.damper, true);
    c->setEquilibriumPoint(3, -h->spring_.targetPosition * Math::Deg2Rad);
    c->enableMotor(3, h->useMotor_ || j.hasHingeSpring);
    c->setTargetVelocity(3, -h->motor_.targetVelocity * Math::Deg2Rad);
    c->setMaxMotorForce(3, h->useMotor_ ? h->motor_.force : 0);
    c->setOverrideNumSolverIterations(h->solverIterations_ > 0 ? h->solverIterations_ : -1);
  } else if (auto* cj = dynamic_cast<ConfigurableJoint*>(joint)) {
    if (RotationLocked(*cj) != j.rowsAtCentreOfMass) {
      // Where the linear axes act is chosen when the constraint is built (see BuildJoint).
      DestroyJoint(j);
      j.dirty = true;
      return;
    }
    j.hasDrive = false;
    j.hasHingeSpring = false;
    for (int i = 0; i < 6; ++i) {
      float lo = 1, hi = -1;  // free
      switch (cj->motion_[i]) {
        case ConfigurableJointMotion::Locked:
          lo = hi = 0;
          break;
        case ConfigurableJointMotion::Limited:
          if (i < 3) {
            lo = -cj->linearLimit_.limit;
            hi = cj->linearLimit_.limit;
          } else if (i == 3) {
            lo = cj->angularLimit_[0].limit * Math::Deg2Rad;
            hi = cj->angularLimit_[1].limit * Math::Deg2Rad;
          } else {
            hi = cj->angularLimit_[i - 2].limit * Math::Deg2Rad;
            lo = -hi;
          }
          break;
        case ConfigurableJointMotion::Free:
          break;
      }
      c->setLimit(i, lo, hi);
      c->setBounce(i, i < 3 ? cj->linearLimit_.bounciness
                            : cj->angularLimit_[i == 3 ? 0 : i - 2].bounciness);
    }
    // Drives run as velocity motors that UpdateDrives retunes every step (see there).
    for (int i = 0; i < 3; ++i) {
      const JointDrive& d = cj->drive_[i];
      const bool on = d.positionSpring > 0 || d.positionDamper > 0;
      c->enableSpring(i, false);
      c->enableMotor(i, on);
      c->setServo(i, false);
      if (on) j.hasDrive = true;
    }
  }
  if (j.own) j.own->body->activate(true);
  if (j.connected) j.connected->body->activate(true);
}

}  // namespace physics_detail

// [SECTION] Joint components

using physics_detail::PhysicsWorld;

Joint::~Joint() = default;

void Joint::OnEnable() {
  PhysicsWorld::Get().Register(*this);
}
void Joint::OnDisable() {
  if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Joint::FramesChanged() {
  if (record_) record_->world->CaptureFrames(*this);
}

void Joint::SettingsChanged() {
  if (record_) record_->world->ApplyJointSettings(*record_);
}

void Joint::set_connectedBody(Rigidbody* body) {
  connectedBody_ = body;
  FramesChanged();
}

void Joint::set_anchor(const Vector3& local) {
  if (!physics_detail::IsFinite(local)) {
    LogError(Str("Joint.anchor on '", gameObject().name(), "' is not finite; kept"));
    return;
  }
  anchor_ = local;
  FramesChanged();
}

void Joint::set_axis(const Vector3& local) {
  if (!physics_detail::IsFinite(local) || glm::dot(local, local) < 1e-12f) {
    LogError(
        Str("Joint.axis on '", gameObject().name(), "' must be a finite non-zero vector; kept"));
    return;
  }
  axis_ = glm::normalize(local);
  FramesChanged();
}

void Joint::set_connectedAnchor(const Vector3& p) {
  if (!physics_detail::IsFinite(p)) {
    LogError(Str("Joint.connectedAnchor on '", gameObject().name(), "' is not finite; kept"));
    return;
  }
  connectedAnchor_ = p;
  FramesChanged();
}

void Joint::set_autoConfigureConnectedAnchor(bool value) {
  autoConfigure_ = value;
  FramesChanged();
}

namespace {
bool Finite(float v) {
  return std::isfinite(v);
}
}  // namespace

void HingeJoint::set_useSpring(bool value) {
  useSpring_ = value;
  SettingsChanged();
}
void HingeJoint::set_spring(const JointSpring& s) {
  if (!Finite(s.spring) || !Finite(s.damper) || !Finite(s.targetPosition) || s.spring < 0 ||
      s.damper < 0) {
    LogError(Str("HingeJoint.spring on '", gameObject().name(),
                 "' needs finite values, spring and damper >= 0; kept"));
    return;
  }
  spring_ = s;
  SettingsChanged();
}
void HingeJoint::set_useLimits(bool value) {
  useLimits_ = value;
  SettingsChanged();
}
void HingeJoint::set_limits(const JointLimits& l) {
  if (!Finite(l.min) || !Finite(l.max) || l.min > l.max || l.min < -180 || l.max > 180) {
    LogError(Str("HingeJoint.limits on '", gameObject().name(),
                 "' must satisfy -180 <= min <= max <= 180; kept"));
    return;
  }
  limits_ = l;
  SettingsChanged();
}
void HingeJoint::set_solverIterations(int passes) {
  if (passes < 0 || passes > 1000) {
    LogError(Str("HingeJoint.solverIterations on '", gameObject().name(),
                 "' must be within 0..1000 (0: the world's); kept"));
    return;
  }
  solverIterations_ = passes;
  SettingsChanged();
}
void HingeJoint::set_useMotor(bool value) {
  useMotor_ = value;
  SettingsChanged();
}
void HingeJoint::set_motor(const JointMotor& m) {
  if (!Finite(m.targetVelocity) || !Finite(m.force) || m.force < 0) {
    LogError(Str("HingeJoint.motor on '", gameObject().name(),
                 "' needs finite values and force >= 0; kept"));
    return;
  }
  motor_ = m;
  SettingsChanged();
}

float HingeJoint::angle() const {
  if (!record_ || !record_->constraint) return 0;
  record_->constraint->calculateTransforms();
  return -record_->constraint->getAngle(0) * Math::Rad2Deg;
}

float HingeJoint::velocity() const {
  if (!record_ || !record_->constraint) return 0;
  auto* c = record_->constraint.get();
  c->calculateTransforms();
  const btVector3 axis = c->getAxis(0);
  const btVector3 w =
      c->getRigidBodyB().getAngularVelocity() - c->getRigidBodyA().getAngularVelocity();
  return w.dot(axis) * Math::Rad2Deg;
}

void ConfigurableJoint::set_secondaryAxis(const Vector3& local) {
  if (!physics_detail::IsFinite(local) || glm::dot(local, local) < 1e-12f) {
    LogError(Str("ConfigurableJoint.secondaryAxis on '", gameObject().name(),
                 "' must be a finite non-zero vector; kept"));
    return;
  }
  secondaryAxis_ = glm::normalize(local);
  FramesChanged();
}

void ConfigurableJoint::SetMotion(int dof, ConfigurableJointMotion m) {
  motion_[dof] = m;
  SettingsChanged();
}

void ConfigurableJoint::set_linearLimit(const SoftJointLimit& l) {
  if (!Finite(l.limit) || l.limit < 0) {
    LogError(Str("ConfigurableJoint.linearLimit on '", gameObject().name(),
                 "' must be finite and >= 0; kept"));
    return;
  }
  linearLimit_ = l;
  SettingsChanged();
}

void ConfigurableJoint::SetAngularLimit(int index, const SoftJointLimit& l) {
  if (!Finite(l.limit) || std::abs(l.limit) > 180) {
    LogError(Str("ConfigurableJoint angular limit on '", gameObject().name(),
                 "' must be within -180..180; kept"));
    return;
  }
  angularLimit_[index] = l;
  SettingsChanged();
}

void ConfigurableJoint::set_targetPosition(const Vector3& target) {
  if (!physics_detail::IsFinite(target)) {
    LogError(
        Str("ConfigurableJoint.targetPosition on '", gameObject().name(), "' is not finite; kept"));
    return;
  }
  targetPosition_ = target;
  if (record_ && record_->constraint)
    for (auto* b : {record_->own, record_->connected})
      if (b) b->body->activate(true);
}

void ConfigurableJoint::LockAllAxes() {
  for (int axis = 0; axis < 6; ++axis) SetMotion(axis, ConfigurableJointMotion::Locked);
}

void ConfigurableJoint::MakeSlider(float limit) {
  LockAllAxes();
  SetMotion(0, ConfigurableJointMotion::Limited);
  set_linearLimit({limit, 0, 0});
}

void ConfigurableJoint::SetDrive(int axis, const JointDrive& d) {
  if (!Finite(d.positionSpring) || !Finite(d.positionDamper) || std::isnan(d.maximumForce) ||
      d.positionSpring < 0 || d.positionDamper < 0 || d.maximumForce < 0) {
    LogError(Str("ConfigurableJoint drive on '", gameObject().name(), "' needs values >= 0; kept"));
    return;
  }
  drive_[axis] = d;
  SettingsChanged();
}

Vector3 ConfigurableJoint::currentPosition() const {
  if (!record_ || !record_->constraint) return {0, 0, 0};
  record_->constraint->calculateTransforms();
  return {record_->constraint->getRelativePivotPosition(0),
          record_->constraint->getRelativePivotPosition(1),
          record_->constraint->getRelativePivotPosition(2)};
}
