#pragma once

// The Cairo and Pango handle types, declared the way those libraries declare them, for headers
// that only pass the handles along: <cairo.h> and <pango/pango.h> reach only the files that
// call into the libraries.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;
