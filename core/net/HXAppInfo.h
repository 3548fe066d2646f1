/*
 * Mirrors one entry of the store lookup's result list, from which APPManager takes the published
 * version. Every field is optional, so a value the entry lacks can be told from an empty one.
 */
#pragma once

#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One result of the application store's lookup; only `version` is read.
struct HXAppInfo {
    // Held as raw JSON, so nothing is assumed about the type of their elements.
    std::optional<platform::Json> languageCodesISO2A, supportedDevices, ipadScreenshotUrls, appletvScreenshotUrls,
        genreIds, screenshotUrls, advisories, genres;
    // Declared as text even where the content is a number, as with price or trackId, so a new use
    // has to convert before calculating.
    std::optional<std::string> primaryGenreName, artworkUrl100, currency, artworkUrl512, fileSizeBytes, artworkUrl60,
        trackViewUrl, bundleId, artistViewUrl, releaseDate, isGameCenterEnabled, wrapperType, trackId, minimumOsVersion,
        formattedPrice, primaryGenreId, currentVersionReleaseDate, artistId, trackContentRating, artistName, price,
        trackCensoredName, trackName, kind, contentAdvisoryRating, releaseNotes, isVppDeviceBasedLicensingEnabled,
        sellerName, version;

    // No separate file keys are given here, so each member name is also the reply's key: renaming
    // a member changes what is read, and a new member must be added to this list.
    VQ_JSON_FIELDS(HXAppInfo, languageCodesISO2A, supportedDevices, ipadScreenshotUrls, appletvScreenshotUrls, genreIds,
        screenshotUrls, advisories, genres, primaryGenreName, artworkUrl100, currency, artworkUrl512, fileSizeBytes,
        artworkUrl60, trackViewUrl, bundleId, artistViewUrl, releaseDate, isGameCenterEnabled, wrapperType, trackId,
        minimumOsVersion, formattedPrice, primaryGenreId, currentVersionReleaseDate, artistId, trackContentRating,
        artistName, price, trackCensoredName, trackName, kind, contentAdvisoryRating, releaseNotes,
        isVppDeviceBasedLicensingEnabled, sellerName, version)
};

}
