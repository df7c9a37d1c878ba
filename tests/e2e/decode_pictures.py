# Decodes a PNG or an animated GIF with Pillow, a decoder of its own, for the end-to-end tests to
# compare with what the window showed: for each frame, composed as a viewer shows it, a line
# "WIDTH HEIGHT DURATION_MS" and then its pixels as RGB rows.
#
#   python3 decode_pictures.py FILE
import sys

from PIL import Image, ImageSequence

with Image.open(sys.argv[1]) as picture:
    out = sys.stdout.buffer
    for frame in ImageSequence.Iterator(picture):
        rgb = frame.convert('RGB')
        duration = int(frame.info.get('duration', 0))
        out.write(f'{rgb.width} {rgb.height} {duration}\n'.encode())
        out.write(rgb.tobytes())
