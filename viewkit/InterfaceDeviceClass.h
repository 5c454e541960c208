#pragma once

// The device classes that interface-file classes size themselves by, read from the screen at each call
// (interface objects adjust once, when they load).
namespace tesvane::InterfaceDeviceClass {

bool isPad();
// The phone idiom, or a device that reports no idiom.
bool isPhone();
// A phone whose screen's longer side is exactly this many points.
bool isPhoneWithLongSide(double points);
// A phone whose longer side is below 568 pt.
bool isSmallPhone();
// The screen's width over 414.
double screenScale();

}  // namespace tesvane::InterfaceDeviceClass
