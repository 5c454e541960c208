#pragma once

// The user-defaults keys (standard suite) that several places of the app read or write, under one name each.
// The texts are what the stored files hold: never change one.
namespace tesvane::defaultskeys {

inline constexpr const char* kAppRunCount = "kAppRunCount";
inline constexpr const char* kUserSaves = "userSaves1";
inline constexpr const char* kUserReloads = "userReloads";
inline constexpr const char* kUserNewSaves = "userNewSaves1";
inline constexpr const char* kDisableNextAdOnStart = "kDisableNextAdOnStart";
inline constexpr const char* kShowTutorial = "kShowTutorial";
inline constexpr const char* kMemoryManagement = "kMemoryManagement";
inline constexpr const char* kCurrentCacheSize = "kCurrentCacheSize";
inline constexpr const char* kInterstitialOnStart = "interstitialOnStart";
inline constexpr const char* kFirstICloud = "firstiCloud";
inline constexpr const char* kFirstLocalNotification = "firstLocalNotification";
inline constexpr const char* kFirst = "first";
inline constexpr const char* kConsentGDRP = "kConsentGDRP";
inline constexpr const char* kShowRateItOnThisVersion = "kShowRateItOnThisVersion_%@";
inline constexpr const char* kSaveAll = "kSaveAll_%@";
inline constexpr const char* kSaveAllCategory = "kSaveAllCategory_%@";
inline constexpr const char* kLastUpdate = "lastUpdate_%@";
inline constexpr const char* kInterstitialNinetySeconds = "interstitialNinetySeconds";

}  // namespace tesvane::defaultskeys
