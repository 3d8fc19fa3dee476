// KxGaussianBase and KxGaussian: a centre in space with two float parameters and one integer
// parameter, stored and copied but never evaluated here.
#pragma once

#include "system/base.h"

namespace KxSystem {

class KxGaussianBase : public KxBase {
  KX_CLASS_IDENTITY(KxGaussianBase, KxBase, "KxSystem::KxGaussianBase")

  KxGaussianBase* CreateCopy() const override = 0;
  virtual void SetFirstParameter(float value) = 0;
  virtual float GetFirstParameter() const = 0;
  virtual void SetSecondParameter(float value) = 0;
  virtual float GetSecondParameter() const = 0;
  // Three coordinates; null changes nothing.
  virtual void SetCenter(const float* xyz) = 0;
  virtual void SetCenterX(float x) = 0;
  virtual void SetCenterY(float y) = 0;
  virtual void SetCenterZ(float z) = 0;
  virtual void GetCenter(float* xyz) const = 0;
  virtual float GetCenterX() const = 0;
  virtual float GetCenterY() const = 0;
  virtual float GetCenterZ() const = 0;
  virtual void SetIntParameter(int value) = 0;
  virtual int GetIntParameter() const = 0;
};

// Accepts any value, NaN included: the meaning of the parameters is the caller's. Clear
// removes the generic data only.
class KxGaussian : public KxGaussianBase {
  KX_CLASS_IDENTITY(KxGaussian, KxGaussianBase, "KxSystem::KxGaussian")

  KxGaussian* CreateCopy() const override { return new KxGaussian(*this); }
  void SetFirstParameter(float value) override { m_first = value; }
  float GetFirstParameter() const override { return m_first; }
  void SetSecondParameter(float value) override { m_second = value; }
  float GetSecondParameter() const override { return m_second; }
  void SetCenter(const float* xyz) override;
  void SetCenterX(float x) override { m_x = x; }
  void SetCenterY(float y) override { m_y = y; }
  void SetCenterZ(float z) override { m_z = z; }
  void GetCenter(float* xyz) const override;
  float GetCenterX() const override { return m_x; }
  float GetCenterY() const override { return m_y; }
  float GetCenterZ() const override { return m_z; }
  void SetIntParameter(int value) override { m_int = value; }
  int GetIntParameter() const override { return m_int; }

 private:
  float m_x = 0, m_y = 0, m_z = 0;
  float m_first = 0;
  float m_second = 0;
  int m_int = 0;
};

}  // namespace KxSystem
