"""The art tool's modules (tools/make_art.py runs them): SVG helpers, the shared
pictures and the raster pipeline."""
