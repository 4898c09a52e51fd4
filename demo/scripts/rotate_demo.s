; The demo's turning picture: rotate_demo(rounds, delay), started as a task once the screen
; is made (after scrinit). The sky picture is turned a little further every `delay`
; milliseconds, `rounds` times, at half its size into a frame of its own that a sprite shows
; at the top right; below it, the sky is laid once onto a trapezoid, as a floor seen in
; perspective. Task arguments arrive first first.

        var rounds
        cmd arg
        var delay
        cmd arg

        var pic             ; the sky in a frame of its own size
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

; The turning picture: a 160 x 120 frame, shown at (150, 20) above the other sprites.
        var turned
        int 160
        int 120
        int 0
        int 0
        cmd frame
        op =
        op ;
        var turned_sprite
        cmd spget
        op =
        op ;
        var turned_sprite
        var turned
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var turned_sprite   ; attr, x, y, w, h (0: the frame's size), z, angle
        int 0
        int 150
        int 20
        int 0
        int 0
        int 20
        real 0
        cmd spmove

; The floor: the whole sky onto a trapezoid 80 pixels wide at its far edge and 160 at its
; near one, in a 160 x 60 frame shown at (150, 160).
        var floor
        int 160
        int 60
        int 0
        int 0
        cmd frame
        op =
        op ;
        var pic             ; src and its corners (0, 0) and (319, 239)
        int 0
        int 0
        int 319
        int 239
        var floor           ; dest: top-left, top-right, bottom-left, bottom-right
        real 40
        real 0
        real 119
        real 0
        real 0
        real 59
        real 159
        real 59
        cmd copytrape
        var floor_sprite
        cmd spget
        op =
        op ;
        var floor_sprite
        var floor
        int 0
        int 0
        int 0
        int 0
        cmd spset
        var floor_sprite
        int 0
        int 150
        int 160
        int 0
        int 0
        int 20
        real 0
        cmd spmove

        var angle
        real 0
        op =
        op ;
turn:   lab finished
        var rounds
        int 0
        op >
        cmd ifgoto          ; done when rounds > 0 is false
        var pic             ; the whole sky (320 x 240) at half size, turned by angle
        real 0
        real 0
        real 320
        real 240
        var turned
        int 0
        int 0
        int 160
        int 120
        var angle
        cmd copyrot
        var angle           ; a tenth of a radian further each round
        real 0.1
        op +=
        op ;
        var delay
        cmd wait
        var rounds
        op --
        op ;
        lab turn
        cmd goto
finished:
        cmd end
