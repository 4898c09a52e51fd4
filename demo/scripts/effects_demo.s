; The effects demo: the frame and sprite effects that the other pieces do not show, one after
; another on a sprite of its own above the others (priority 60). The title starts it with key
; 6; any script can, once the screen exists (after scrinit) and four sprites are free:
;       str "effects_demo"
;       cmd task
; In turn: the sky, toned as an old photograph (gcopy), opens through a round mask on the
; sprite (spatr) and its colour comes back; its brightness through a turning colour table,
; the sun kept from the picture itself (cnvcopy); a dissolve into the night (shufull) and a
; spiral of stars drawn point by point (pset); the sky back as a coarse grid of samples that
; grows finer (pixget, pixput); a smooth zoom to the sun (hzcopy) and a pan across the picture
; at twice its size to positions between the pixels (hqcopy); a lake that mirrors the hills
; and ripples (modcopy); a glow that passes over it and brightens what it touches
; (pscopydiv); the picture turned over like a card to its negative (copytrans), and the sky
; laid back over that (blendcopy); three emblems circling the sun, faded in, moved and faded
; out as one group (spmove2, spgroup); the sprite closing through the round mask again, and
; last the title's own sky, the bottom sprite, waving for a moment (spwave). The steps are at
; least 30 ms apart (tasks run when the main task is due, so the main script should wait in
; short steps meanwhile); the whole takes about 23 seconds. Then it frees its sprites and
; frames, leaves the wave off and sets the global effects_done (id 103) to 1.

.var effects_done 103

        var effects_done
        cmd global
        var effects_done
        int 0
        op =
        op ;

; ---- The pictures and frames ----

; The sky in the screen's format, the emblem with its alpha channel.
        var sky
        int -1              ; a new frame of the picture's size
        int 0
        int 0
        str "bg\\sky"
        int 255
        int 255
        int 0
        cmd bmpload
        op =
        op ;
        var emblem
        int -1
        int 0
        int 0
        str "bg\\emblem"
        int 0               ; with its alpha channel
        int 0
        int 2
        cmd bmpload
        op =
        op ;
        var label           ; the label on green, the key colour that ccopy leaves out
        int 160
        int 40
        int 0
        int 0
        cmd frame
        op =
        op ;
        var label
        int 0
        int 0
        int 160
        int 40
        int 0x00FF00
        cmd full
        var label
        int 0
        int 0
        str "bg\\label"
        int 255
        int 255
        int 0
        cmd bmpload

; The frame the sprite shows, and a second one of the screen's size to work in.
        var shown
        int 0
        call screen_frame
        op =
        op ;
        var work
        int 0
        call screen_frame
        op =
        op ;

; The round mask of the sprite: an 8-bit frame of 4 × 4 blocks, 250 at the centre falling off
; with the squared distance, so that raising the mask level opens the sprite as a circle.
        var mask
        int 8
        call screen_frame
        op =
        op ;
        var mask
        int 80              ; columns
        int 60              ; rows
        int 4               ; block size
        int 250             ; the value at the centre
        int 2500            ; the squared distance at which it reaches 0: the corners
        int 0               ; no shift and no tint: the value itself
        int 0
        call radial_fill

; ---- The old photograph (gcopy) opening through the mask (spatr) ----

; gcopy with a cream colour at full strength (its alpha, 255): every pixel becomes its
; brightness in shades of that colour.
        var sky
        var shown
        call whole_copy
        int 0xFFF0D0A0
        cmd gcopy
        var sprite
        cmd spget
        op =
        op ;
        var sprite
        var shown
        int 0
        int 0
        int 0               ; the frame's own size
        int 0
        cmd spset
        var sprite          ; the mask first, closed, so that the sprite never shows whole
        var mask
        int -256
        int 0
        int 2
        cmd spatr
        var sprite
        int 0               ; attr
        int 0               ; x
        int 0               ; y
        int 0               ; the source size
        int 0
        int 60              ; priority: above the demo's other sprites
        real 0
        cmd spmove

; With sharpness 2 the weight of a mask value m is (m + level) × 2: raising the level from
; -256 to 256 uncovers the sprite from the centre outwards over what lies under it.
        var level
        int -256
        op =
        op ;
opening:
        lab opened
        var level
        int 256
        op <=
        cmd ifgoto
        var level
        call mask_step
        var level
        int 16
        op +=
        op ;
        lab opening
        cmd goto
opened:
        var sprite          ; no mask: the sprite is drawn plainly again
        int -1
        int 0
        int 0
        int 0
        cmd spatr
        int 600
        cmd wait

; The colour comes back: the tint's alpha falls from 255 to 0, at which gcopy copies plainly.
        var tone
        int 255
        op =
        op ;
toning: lab toned
        var tone
        int 0
        op >=
        cmd ifgoto
        var sky
        var shown
        call whole_copy
        var tone
        int 24
        op <<
        int 0xF0D0A0
        op |
        cmd gcopy
        int 30
        cmd wait
        var tone
        int 15
        op -=
        op ;
        lab toning
        cmd goto
toned:
        int 400
        cmd wait

; ---- The brightness through a turning colour table (cnvcopy) ----

; An 8-bit copy of the sky's brightness: gcopy in white at full strength, of which the
; 8-bit frame keeps one byte.
        var grey
        int 8
        call screen_frame
        op =
        op ;
        var sky
        var grey
        call whole_copy
        int 0xFFFFFFFF
        cmd gcopy
        var table
        int 256
        cmd dim

; The table holds a rainbow twice over, turned by 8 entries every step, so that the colours
; flow through the levels of brightness; the brightest levels (the sun) name the sky frame,
; whose own pixel they then show (its number is not 0, which would mean black: the title's
; sky holds frame 0).
        var phase
        int 0
        op =
        op ;
cycling:
        lab cycled
        var phase
        int 256
        op <
        cmd ifgoto
        var entry
        int 0
        op =
        op ;
entries:
        lab entries_done
        var entry
        int 256
        op <
        cmd ifgoto
        lab rainbow
        var entry
        int 216
        op >=
        cmd ifgoto
        var entry
        var table
        var sky
        op =
        op ;
        lab next_entry
        cmd goto
rainbow:
        var hue
        var entry
        var phase
        op +
        real 0.0490874      ; two turns over the 256 entries: 4π / 256
        op *
        op =
        op ;
        var entry           ; an opaque colour: red, green and blue a third of a turn apart
        var table
        int 128
        var hue
        cmd sin
        real 110
        op *
        op +
        int 128
        var hue
        real 2.0944
        op +
        cmd sin
        real 110
        op *
        op +
        int 128
        var hue
        real 4.1888
        op +
        cmd sin
        real 110
        op *
        op +
        cmd rgb
        int 0xFF000000
        op |
        op =
        op ;
next_entry:
        var entry
        op ++
        op ;
        lab entries
        cmd goto
entries_done:
        var grey
        var shown
        call whole_copy
        var table
        cmd cnvcopy
        int 30
        cmd wait
        var phase
        int 8
        op +=
        op ;
        lab cycling
        cmd goto
cycled:
        int 300
        cmd wait

; ---- A dissolve into the night (shufull) and a spiral of stars (pset) ----

; Each step fills a larger part of the scattered pattern with the night's blue.
        var high
        int 16
        op =
        op ;
dissolving:
        lab dissolved
        var high
        int 256
        op <=
        cmd ifgoto
        var shown
        call screen_rect
        int 0x101830
        int 0
        var high
        cmd shufull
        int 30
        cmd wait
        var high
        int 16
        op +=
        op ;
        lab dissolving
        cmd goto
dissolved:
        int 300
        cmd wait

; Star n lies 7 √n pixels from the centre, turned by n golden angles (2.39996 radians) from
; the last: the stars fill a spiral from the middle outwards, 20 a step. Each is a point of one
; of three pale colours with four translucent neighbours, which pset blends by their alpha.
        var tints
        int 3
        cmd dim
        int 0
        var tints
        int 0xFFFFFFFF
        op =
        op ;
        int 1
        var tints
        int 0xFFD0E0FF
        op =
        op ;
        int 2
        var tints
        int 0xFFFFE8A0
        op =
        op ;
        var star
        int 1
        op =
        op ;
stars:  lab stars_done
        var star
        int 420
        op <=
        cmd ifgoto
        var radius
        var star
        cmd sqrt
        real 7
        op *
        op =
        op ;
        var turn
        var star
        real 2.39996
        op *
        op =
        op ;
        var x
        int 160
        var turn
        cmd cos
        var radius
        op *
        op +
        cmd floor
        op =
        op ;
        var y
        int 120
        var turn
        cmd sin
        var radius
        op *
        op +
        cmd floor
        op =
        op ;
        var x
        var y
        var star
        int 3
        op %
        var tints
        call draw_star
        lab next_star       ; after every 20th star the step is shown
        var star
        int 20
        op %
        int 0
        op ==
        cmd ifgoto
        int 30
        cmd wait
next_star:
        var star
        op ++
        op ;
        lab stars
        cmd goto
stars_done:
        int 600
        cmd wait

; ---- The sky sampled on a grid that grows finer (pixget, pixput) ----

; pixget reads columns × rows points spread over the sky; pixput draws them back, each entry
; over as many screen pixels as the grid is coarser than the screen: 10 × 7 samples first,
; then twice as many each way, up to one a pixel.
        var columns
        int 10
        op =
        op ;
focusing:
        lab focused
        var columns
        int 320
        op <=
        cmd ifgoto
        var rows
        var columns
        int 3
        op *
        int 4
        op \
        op =
        op ;
        var samples
        var sky
        call screen_rect
        var columns
        var rows
        cmd pixget
        op =
        op ;
        var samples
        var columns
        var rows
        var shown
        call screen_rect
        cmd pixput
        int 300
        cmd wait
        var columns
        var columns
        int 2
        op *
        op =
        op ;
        lab focusing
        cmd goto
focused:
        int 300
        cmd wait

; ---- A smooth zoom to the sun (hzcopy) and a pan in fractions of a pixel (hqcopy) ----

; The source rectangle shrinks in 20 steps from the whole sky to the 160 × 120 around the sun,
; stretched over the screen with smoothing.
        var k
        int 1
        op =
        op ;
zooming:
        lab zoomed
        var k
        int 20
        op <=
        cmd ifgoto
        var sky             ; the source and its rectangle: x, y, width, height
        var k
        int 8
        op *
        var k
        real 4.5
        op *
        int 320
        var k
        int 8
        op *
        op -
        int 240
        var k
        int 6
        op *
        op -
        call zoom_step
        var k
        op ++
        op ;
        lab zooming
        cmd goto
zoomed:
        int 300
        cmd wait

; The same magnification of the whole sky into a frame of twice its size, where the view at
; (320, 180) is what the zoom ended on; hqcopy then moves the view left and down by 6.4 and
; 1.25 pixels a step, mixing each pixel from its four neighbours by the fractions.
        var big
        int 640
        int 480
        int 0
        int 0
        cmd frame
        op =
        op ;
        var sky
        call screen_rect
        var big
        int 0
        int 0
        int 640
        int 480
        cmd hzcopy
        var k
        int 0
        op =
        op ;
panning:
        lab panned
        var k
        int 48
        op <=
        cmd ifgoto
        var big             ; hqcopy: src, sx, sy (reals), dest, dx, dy, w, h, gamma
        real 320
        var k
        real 6.4
        op *
        op -
        real 180
        var k
        real 1.25
        op *
        op +
        var shown
        call screen_rect
        real 2.2
        cmd hqcopy
        int 30
        cmd wait
        var k
        op ++
        op ;
        lab panning
        cmd goto
panned:
        int 300
        cmd wait

; Back out to the whole picture: hzcopy from the large frame, the source rectangle growing
; to all of it, which reduces with smoothing.
        var k
        int 1
        op =
        op ;
unzooming:
        lab unzoomed
        var k
        int 12
        op <=
        cmd ifgoto
        var rest            ; the part of the way still to go
        int 12
        var k
        op -
        real 12
        op /
        op =
        op ;
        var big             ; the source and its rectangle: x, y, width, height
        real 12.8
        var rest
        op *
        real 240
        var rest
        op *
        real 640
        real 320
        var rest
        op *
        op -
        real 480
        real 240
        var rest
        op *
        op -
        call zoom_step
        var k
        op ++
        op ;
        lab unzooming
        cmd goto
unzoomed:
        var sky
        var shown
        call whole_copy
        cmd copy
        int 300
        cmd wait

; ---- A lake that mirrors the hills and ripples (modcopy) ----

; work: the sky with rows 190 to 239 showing rows 189 up to 140 mirrored, a little darker.
        var sky
        var work
        call whole_copy
        cmd copy
        var j
        int 0
        op =
        op ;
mirroring:
        lab mirrored
        var j
        int 50
        op <
        cmd ifgoto
        var sky
        int 0
        int 189
        var j
        op -
        var work
        int 0
        int 190
        var j
        op +
        int 320
        int 1
        cmd copy
        var j
        op ++
        op ;
        lab mirroring
        cmd goto
mirrored:
        var work
        int 0
        int 190
        int 320
        int 50
        int 0x60102040
        cmd fulla

; The displacement map, one byte a pixel in blocks of 4 columns: the low four bits move the
; pixel sideways (8 is no move), the high four bits up (by 0 to 2 rows, so that the lake reads
; only the picture above it). Ripples run slanted across it and grow from 1 pixel sideways at
; the far shore to 6 at the near one; the map is 480 wide so that moving its corner to the
; right makes them drift.
        var map
        int 480
        int 50
        int 8
        int 0
        cmd frame
        op =
        op ;
        var j
        int 0
        op =
        op ;
map_rows:
        lab map_done
        var j
        int 50
        op <
        cmd ifgoto
        var size
        real 1
        var j
        real 0.1
        op *
        op +
        op =
        op ;
        var block
        int 0
        op =
        op ;
map_columns:
        lab map_row_done
        var block
        int 120
        op <
        cmd ifgoto
        var wave_phase
        var j
        real 0.9
        op *
        var block
        real 0.3
        op *
        op +
        op =
        op ;
        var map             ; (8 + sideways) + 16 × (8 + up)
        var block
        int 4
        op *
        var j
        int 4
        int 1
        int 8
        var wave_phase
        cmd sin
        var size
        op *
        cmd round
        op +
        int 16
        int 8
        int -1
        var wave_phase
        cmd cos
        op -
        cmd round
        op +
        op *
        op +
        cmd full
        var block
        op ++
        op ;
        lab map_columns
        cmd goto
map_row_done:
        var j
        op ++
        op ;
        lab map_rows
        cmd goto
map_done:

; The lake is drawn anew each step from the mirrored picture through the map, whose corner
; moves 4 pixels to the right; the level, which scales the moves by level / 16, rises from 0
; (still water) to 16 over the first steps. Six columns at each side are left still: moved
; further out, their pixels would come from outside the picture, which reads as black.
        var work
        var shown
        call whole_copy
        cmd copy
        var k
        int 0
        op =
        op ;
rippling:
        lab rippled
        var k
        int 40
        op <=
        cmd ifgoto
        var level
        var k
        int 2
        op *
        op =
        op ;
        lab level_set
        var level
        int 16
        op >
        cmd ifgoto
        var level
        int 16
        op =
        op ;
level_set:
        var work            ; modcopy: src, sx, sy, map, mx, my, dest, dx, dy, w, h, level
        int 6
        int 190
        var map
        var k
        int 4
        op *
        int 0
        var shown
        int 6
        int 190
        int 308
        int 50
        var level
        cmd modcopy
        int 30
        cmd wait
        var k
        op ++
        op ;
        lab rippling
        cmd goto
rippled:
        int 300
        cmd wait

; ---- A glow passing over the lake (pscopydiv) ----

; The glow: a frame with an alpha channel (mode 2) of 2 × 2 blocks, a warm colour whose alpha
; falls from 160 at the centre to 0 at a radius of 64 pixels.
        var glow
        int 128
        int 128
        int 32
        int 2
        cmd frame
        op =
        op ;
        var glow
        int 64              ; columns
        int 64              ; rows
        int 2               ; block size
        int 160             ; the alpha at the centre
        int 1024            ; the squared distance at which it reaches 0: 32 blocks
        int 24              ; the value as the alpha of a warm colour
        int 0xFFE0A0
        call radial_fill

; The lake as it is now is the base; each step starts from it again and brightens the part
; under the glow's new place (the divide blend: each colour byte of the base divided by what
; the glow leaves of full brightness). A corner left of or above the screen shortens the
; rectangle for all three frames alike.
        var shown
        var work
        call whole_copy
        cmd copy
        var gx
        int -120
        op =
        op ;
glowing:
        lab glowed
        var gx
        int 320
        op <=
        cmd ifgoto
        var gy
        int 10
        var gx
        int 5
        op \
        op +
        op =
        op ;
        var work
        var shown
        call whole_copy
        cmd copy
        var work            ; base, bx, by, layer, lx, ly, dest, dx, dy, w, h, opacity
        var gx
        var gy
        var glow
        int 0
        int 0
        var shown
        var gx
        var gy
        int 128
        int 128
        int 255
        cmd pscopydiv
        int 30
        cmd wait
        var gx
        int 10
        op +=
        op ;
        lab glowing
        cmd goto
glowed:
        var work
        var shown
        call whole_copy
        cmd copy
        int 300
        cmd wait

; ---- The picture turned over like a card (copytrans) and the sky laid back (blendcopy) ----

; The back of the card: the sky's negative with the emblem and the label on it.
        var night
        int 0
        call screen_frame
        op =
        op ;
        var sky
        var night
        call whole_copy
        cmd ncopy
        var emblem
        int 0
        int 0
        var night
        int 128
        int 56
        int 64
        int 64
        cmd ccopy
        var label
        int 0
        int 0
        var night
        int 80
        int 150
        int 160
        int 40
        cmd ccopy

; In 24 steps the card turns half a round about its upright middle line: it is 320 |cos a|
; wide, the side coming nearer grows and the other shrinks by 20 sin a pixels each way. Up
; to a quarter turn the front (the lake) shows, then the back. Each face is two triangles.
        var k
        int 1
        op =
        op ;
turning:
        lab turned
        var k
        int 24
        op <=
        cmd ifgoto
        var angle
        var k
        real 0.1309         ; π / 24
        op *
        op =
        op ;
        var half
        var angle
        cmd cos
        real 160
        op *
        op =
        op ;
        var near
        real 120
        var angle
        cmd sin
        real 20
        op *
        op +
        op =
        op ;
        var far
        real 240
        var near
        op -
        op =
        op ;
        var face
        var work
        op =
        op ;
        var left
        var near
        op =
        op ;
        var right
        var far
        op =
        op ;
        lab face_chosen
        var half
        real 0
        op <
        cmd ifgoto
        var face
        var night
        op =
        op ;
        var left
        var far
        op =
        op ;
        var right
        var near
        op =
        op ;
        var half
        var half
        op neg
        op =
        op ;
face_chosen:
        var shown           ; behind the card
        call screen_rect
        int 0x080810
        cmd full
        var face            ; the upper-left triangle: corners top-left, top-right, bottom-left
        real 0
        real 0
        real 320
        real 0
        real 0
        real 240
        var shown
        real 160
        var half
        op -
        real 120
        var left
        op -
        real 160
        var half
        op +
        real 120
        var right
        op -
        real 160
        var half
        op -
        real 120
        var left
        op +
        cmd copytrans
        var face            ; the lower-right one: top-right, bottom-right, bottom-left
        real 320
        real 0
        real 320
        real 240
        real 0
        real 240
        var shown
        real 160
        var half
        op +
        real 120
        var right
        op -
        real 160
        var half
        op +
        real 120
        var right
        op +
        real 160
        var half
        op -
        real 120
        var left
        op +
        cmd copytrans
        int 30
        cmd wait
        var k
        op ++
        op ;
        lab turning
        cmd goto
turned:
        var night
        var shown
        call whole_copy
        cmd copy
        int 800
        cmd wait

; blendcopy lays the sky over the night by level / 256, from the night each step.
        var level
        int 16
        op =
        op ;
fading:
        lab faded
        var level
        int 256
        op <=
        cmd ifgoto
        var night
        var shown
        call whole_copy
        cmd copy
        var sky             ; blendcopy: src, sx, sy, dest, dx, dy, w, h, level
        var shown
        call whole_copy
        var level
        cmd blendcopy
        int 30
        cmd wait
        var level
        int 16
        op +=
        op ;
        lab fading
        cmd goto
faded:
        int 300
        cmd wait

; ---- Three emblems circling the sun as one group (spmove2, spgroup) ----

; The three sprites are put into group 1 (attribute bits 4 to 7), above the piece's sprite.
; Group 1 is invisible until spgroup gives it an opacity.
        int 1
        int 0
        int 0
        int 0
        cmd spgroup
        var ring
        int 3
        cmd dim
        var i
        int 0
        op =
        op ;
making_ring:
        lab ring_made
        var i
        int 3
        op <
        cmd ifgoto
        var i
        var ring
        cmd spget
        op =
        op ;
        var i
        var ring
        var emblem
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var i
        var ring
        int 0x10            ; group 1
        int 208
        int 118
        int 0
        int 0
        int 61
        real 0
        cmd spmove
        var i
        op ++
        op ;
        lab making_ring
        cmd goto
ring_made:

; Each step every emblem moves (spmove2) a little further round an ellipse about the sun, a
; third of a round from the next; the group's offset carries the whole ring towards the
; middle of the screen, and its opacity fades the ring in and out.
        var k
        int 0
        op =
        op ;
circling:
        lab circled
        var k
        int 100
        op <
        cmd ifgoto
        var i
        int 0
        op =
        op ;
placing:
        lab placed
        var i
        int 3
        op <
        cmd ifgoto
        var around
        var k
        real 0.06
        op *
        var i
        real 2.0944         ; a third of a round
        op *
        op +
        op =
        op ;
        var i
        var ring
        int 208
        var around
        cmd cos
        real 70
        op *
        op +
        int 118
        var around
        cmd sin
        real 45
        op *
        op +
        cmd spmove2
        var i
        op ++
        op ;
        lab placing
        cmd goto
placed:
        var opacity         ; the least of 255, 16k and 16 (99 - k)
        int 255
        op =
        op ;
        lab not_fading_in
        var k
        int 16
        op *
        var opacity
        op <
        cmd ifgoto
        var opacity
        var k
        int 16
        op *
        op =
        op ;
not_fading_in:
        lab not_fading_out
        int 99
        var k
        op -
        int 16
        op *
        var opacity
        op <
        cmd ifgoto
        var opacity
        int 99
        var k
        op -
        int 16
        op *
        op =
        op ;
not_fading_out:
        int 1               ; spgroup: group, offsetX, offsetY, opacity
        var k
        real -1.2
        op *
        int 0
        var opacity
        cmd spgroup
        int 30
        cmd wait
        var k
        op ++
        op ;
        lab circling
        cmd goto
circled:
        var i
        int 0
        op =
        op ;
freeing_ring:
        lab ring_freed
        var i
        int 3
        op <
        cmd ifgoto
        var i
        var ring
        cmd spreset
        var i
        op ++
        op ;
        lab freeing_ring
        cmd goto
ring_freed:
        int 1               ; group 1 as it was: no offset, invisible
        int 0
        int 0
        int 0
        cmd spgroup
        int 300
        cmd wait

; ---- The sprite closing through the mask (spatr), the title's sky waving (spwave) ----

        var level
        int 256
        op =
        op ;
closing:
        lab closed
        var level
        int -256
        op >=
        cmd ifgoto
        var level
        call mask_step
        var level
        int 16
        op -=
        op ;
        lab closing
        cmd goto
closed:
        var sprite
        cmd spreset

; The wave shifts each row of the bottom sprite (the title's sky, not the sprites above it)
; sideways by amplitude × sin(row × 0.08 + 4 × seconds); a beat of 0 keeps the amplitude as
; given, which swells to 8 pixels and falls back to 0 (the wave off) in 80 steps.
        var k
        int 1
        op =
        op ;
waving: lab waved
        var k
        int 80
        op <=
        cmd ifgoto
        var k               ; spwave: amplitude, top, bottom, beat, speed, rowPhase
        real 0.0392699      ; π / 80
        op *
        cmd sin
        real 8
        op *
        cmd round
        int 0
        int 240
        real 0
        real 4
        real 0.08
        cmd spwave
        int 30
        cmd wait
        var k
        op ++
        op ;
        lab waving
        cmd goto
waved:

; Everything the piece made goes (its sprites went already), and the others may know it ended.
        var glow
        cmd killframe
        var map
        cmd killframe
        var big
        cmd killframe
        var grey
        cmd killframe
        var night
        cmd killframe
        var mask
        cmd killframe
        var work
        cmd killframe
        var shown
        cmd killframe
        var label
        cmd killframe
        var emblem
        cmd killframe
        var sky
        cmd killframe
        var effects_done
        int 1
        op =
        op ;
        cmd end

; ---- The piece's functions ----

; A task's variables are shared by all the functions it calls, so each function takes its
; arguments into names of its own.

; screen_frame(bits): a new frame of the screen's size, 320 × 240, with the given bits a pixel.
screen_frame:
        var frame_bits
        cmd arg
        int 320
        int 240
        var frame_bits
        int 0
        cmd frame
        cmd return

; zoom_step(source, x, y, width, height): one step of a zoom: the rectangle of the source
; stretched or reduced over the whole of the shown frame with smoothing (hzcopy), shown for
; 30 ms.
zoom_step:
        var zoom_height
        cmd arg
        var zoom_width
        cmd arg
        var zoom_y
        cmd arg
        var zoom_x
        cmd arg
        var zoom_source
        cmd arg
        var zoom_source
        var zoom_x
        var zoom_y
        var zoom_width
        var zoom_height
        var shown
        call screen_rect
        cmd hzcopy
        int 30
        cmd wait
        cmd return

; mask_step(level): one step of the sprite opening or closing: the round mask at the level,
; shown for 30 ms.
mask_step:
        var mask_level
        cmd arg
        var sprite
        var mask
        var mask_level
        int 0
        int 2
        cmd spatr
        int 30
        cmd wait
        cmd return

; radial_fill(frame, columns, rows, block, peak, reach, shift, tint): fills the frame with
; columns × rows square blocks of the given size, each of the value
;       peak - peak × d² / reach
; where d² is the block's squared distance, in blocks, from the middle block; the value is
; shifted left by shift bits and joined to the tint's bits. Where it falls to 0 or below the
; frame keeps what it holds (a new frame: 0).
radial_fill:
        var fill_tint
        cmd arg
        var fill_shift
        cmd arg
        var fill_reach
        cmd arg
        var fill_peak
        cmd arg
        var fill_block
        cmd arg
        var fill_rows
        cmd arg
        var fill_columns
        cmd arg
        var fill_frame
        cmd arg
        var fill_row
        int 0
        op =
        op ;
fill_rows_loop:
        lab fill_done
        var fill_row
        var fill_rows
        op <
        cmd ifgoto
        var fill_column
        int 0
        op =
        op ;
fill_columns_loop:
        lab fill_row_done
        var fill_column
        var fill_columns
        op <
        cmd ifgoto
        var fill_value
        var fill_peak
        var fill_column
        var fill_columns
        int 2
        op \
        op -
        var fill_column
        var fill_columns
        int 2
        op \
        op -
        op *
        var fill_row
        var fill_rows
        int 2
        op \
        op -
        var fill_row
        var fill_rows
        int 2
        op \
        op -
        op *
        op +
        var fill_peak
        op *
        var fill_reach
        op \
        op -
        op =
        op ;
        lab fill_block_done
        var fill_value
        int 0
        op >
        cmd ifgoto
        var fill_frame
        var fill_column
        var fill_block
        op *
        var fill_row
        var fill_block
        op *
        var fill_block
        var fill_block
        var fill_value
        var fill_shift
        op <<
        var fill_tint
        op |
        cmd full
fill_block_done:
        var fill_column
        op ++
        op ;
        lab fill_columns_loop
        cmd goto
fill_row_done:
        var fill_row
        op ++
        op ;
        lab fill_rows_loop
        cmd goto
fill_done:
        cmd return

; draw_star(x, y, colour): a point of the colour on the shown frame with four neighbours of
; the same colour at alpha 0x70, which pset blends.
draw_star:
        var colour
        cmd arg
        var star_y
        cmd arg
        var star_x
        cmd arg
        var halo
        var colour
        int 0xFFFFFF
        op &
        int 0x70000000
        op |
        op =
        op ;
        var shown
        var star_x
        var star_y
        var colour
        cmd pset
        var star_x
        int 1
        op -
        var star_y
        call draw_halo
        var star_x
        int 1
        op +
        var star_y
        call draw_halo
        var star_x
        var star_y
        int 1
        op -
        call draw_halo
        var star_x
        var star_y
        int 1
        op +
        call draw_halo
        cmd return

; draw_halo(x, y): one of a star's translucent neighbours, in the colour halo.
draw_halo:
        var halo_y
        cmd arg
        var halo_x
        cmd arg
        var shown
        var halo_x
        var halo_y
        var halo
        cmd pset
        cmd return

; screen_rect: pushes the whole screen's rectangle, x 0, y 0, 320 × 240, for the command
; that follows.
screen_rect:
        int 0
        int 0
        int 320
        int 240
        cmd return

; whole_copy(source, dest): pushes what a copying command (copy, gcopy, ncopy, cnvcopy,
; blendcopy) needs before its own operands to work on all of the source and all of the dest.
whole_copy:
        var copy_dest
        cmd arg
        var copy_source
        cmd arg
        var copy_source
        int 0
        int 0
        var copy_dest
        call screen_rect
        cmd return
