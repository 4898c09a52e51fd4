; A task that shows the scaled copies: the right half of the screen holds two panels of
; 160 x 120, above a zoom into the middle of the sky picture (zcopy, nearest pixel), below
; the same part of the sky cut into tiles (mozcopy), its four kinds in turn with growing
; tiles. Sixteen steps, 150 ms apart.
;
; Start it as a task after the main script has made the screen:
;       var zoom_slot
;       str "zoom_demo"
;       cmd task
;       op =
;       op ;
; It needs the screen (scrinit) and two free sprites; the frames and sprites it makes stay
; when it ends.

        var sky             ; the picture, in a frame of its own size
        int -1
        int 0
        int 0
        str "bg\\sky"
        int 255
        int 255
        int 0
        cmd bmpload
        op =
        op ;
        var zoom            ; the two panels
        int 160
        int 120
        int 0
        int 0
        cmd frame
        op =
        op ;
        var tiles
        int 160
        int 120
        int 0
        int 0
        cmd frame
        op =
        op ;

        var zoom_sprite     ; the zoom at the top right, above the main script's sprites
        cmd spget
        op =
        op ;
        var zoom_sprite
        var zoom
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var zoom_sprite
        int 0               ; attributes
        int 160             ; x
        int 0               ; y
        int 0               ; the frame's own size
        int 0
        int 20              ; priority
        real 0
        cmd spmove
        var tiles_sprite    ; the tiles below it
        cmd spget
        op =
        op ;
        var tiles_sprite
        var tiles
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var tiles_sprite
        int 0
        int 160
        int 120
        int 0
        int 0
        int 20
        real 0
        cmd spmove

        var k
        int 0
        op =
        op ;
step:   lab done
        var k
        int 16
        op <
        cmd ifgoto          ; done when k < 16 is false

; The zoom: a source rectangle 160 - 8k wide and 120 - 6k high around the sky's middle,
; stretched over the whole panel.
        var sw
        int 160
        var k
        int 8
        op *
        op -
        op =
        op ;
        var sh
        int 120
        var k
        int 6
        op *
        op -
        op =
        op ;
        var sx
        int 320
        var sw
        op -
        int 2
        op \
        op =
        op ;
        var sy
        int 240
        var sh
        op -
        int 2
        op \
        op =
        op ;
        var sky             ; zcopy: src, sx, sy, sw, sh, dest, dx, dy, dw, dh
        var sx
        var sy
        var sw
        var sh
        var zoom
        int 0
        int 0
        int 160
        int 120
        cmd zcopy

; The tiles: kind k \ 4 (mirrored tiles, centred mosaic, diamonds, averaged mosaic), tiles
; of 2, 5, 8 and 11 pixels within each kind.
        var kind
        var k
        int 4
        op \
        op =
        op ;
        var size
        var k
        int 4
        op %
        int 3
        op *
        int 2
        op +
        op =
        op ;
        var sky             ; mozcopy: src, sx, sy, dest, dx, dy, w, h, size, kind
        int 80
        int 60
        var tiles
        int 0
        int 0
        int 160
        int 120
        var size
        var kind
        cmd mozcopy

        int 150
        cmd wait
        var k
        op ++
        op ;
        lab step
        cmd goto
done:   cmd end
