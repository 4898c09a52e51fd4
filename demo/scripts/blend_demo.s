; The blend demo: a masked transition and a cross-fade between two pictures on the screen.
; Start it as a task once the screen exists (after scrinit):
;       str "blend_demo"
;       cmd task
; It shows a sprite of its own above the others (priority 50): the sky, then the sky's
; negative with the emblem on it opening from the centre through a round mask (acmcopy), a
; pause, and a cross-fade back to the sky (acopy), in 65 steps of at least 30 ms (tasks run
; when the main task is due, so the main script should wait in short steps meanwhile). Then it
; frees its sprite and frames and sets the global blend_done (id 101) to 1.

.var blend_done 101

        var blend_done
        cmd global
        var blend_done
        int 0
        op =
        op ;

; Picture A, the sky, in the screen's format; picture B, its negative with the emblem laid on
; by its alpha channel.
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
        var night
        int 320
        int 240
        int 0
        int 0
        cmd frame
        op =
        op ;
        var sky             ; night := the sky's negative
        int 0
        int 0
        var night
        int 0
        int 0
        int 320
        int 240
        cmd ncopy
        var emblem          ; the emblem in the middle
        int 0
        int 0
        var night
        int 128
        int 88
        int 64
        int 64
        cmd ccopy

; The frame the sprite shows, starting as the sky.
        var shown
        int 320
        int 240
        int 0
        int 0
        cmd frame
        op =
        op ;
        var sky
        int 0
        int 0
        var shown
        int 0
        int 0
        int 320
        int 240
        cmd copy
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
        var sprite
        int 0               ; attr
        int 0               ; x
        int 0               ; y
        int 0               ; the source size
        int 0
        int 50              ; priority: above the demo's other sprites
        real 0
        cmd spmove

; The mask: an 8-bit frame of 4 × 4 blocks, 250 at the centre falling off with the squared
; distance, so that the transition opens as a circle.
        var mask
        int 320
        int 240
        int 8
        int 0
        cmd frame
        op =
        op ;
        var by
        int 0
        op =
        op ;
rows:   lab rows_done
        var by
        int 60
        op <
        cmd ifgoto
        var bx
        int 0
        op =
        op ;
columns:
        lab columns_done
        var bx
        int 80
        op <
        cmd ifgoto
        var value           ; value = 250 - ((bx - 40)² + (by - 30)²) / 10
        int 250
        var bx
        int 40
        op -
        var bx
        int 40
        op -
        op *
        var by
        int 30
        op -
        var by
        int 30
        op -
        op *
        op +
        int 10
        op \
        op -
        op =
        op ;
        var mask            ; full(mask, bx × 4, by × 4, 4, 4, value)
        var bx
        int 4
        op *
        var by
        int 4
        op *
        int 4
        int 4
        var value
        cmd full
        var bx
        op ++
        op ;
        lab columns
        cmd goto
columns_done:
        var by
        op ++
        op ;
        lab rows
        cmd goto
rows_done:

        int 500
        cmd wait

; The masked transition: with sharpness 2 the weight of a mask value m is (m + level) × 2, so
; raising the level from -256 to 256 uncovers the night picture from the highest mask values
; (the centre) outwards, with a soft edge, in 43 steps.
        var level
        int -256
        op =
        op ;
iris:   lab iris_done
        var level
        int 256
        op <=
        cmd ifgoto
        var night           ; src
        int 0
        int 0
        var sky             ; under
        int 0
        int 0
        var mask
        int 0
        int 0
        var shown           ; dest
        int 0
        int 0
        int 320
        int 240
        var level
        int 0               ; offset
        int 2               ; sharpness
        cmd acmcopy
        int 30
        cmd wait
        var level
        int 12
        op +=
        op ;
        lab iris
        cmd goto
iris_done:
        var night           ; the last step exactly (the mix's top weight is 255 / 256)
        int 0
        int 0
        var shown
        int 0
        int 0
        int 320
        int 240
        cmd copy
        int 800
        cmd wait

; The cross-fade back in 22 steps: shown := night and sky mixed, the sky weighted by level / 256.
        var level
        int 0
        op =
        op ;
fade:   lab fade_done
        var level
        int 256
        op <=
        cmd ifgoto
        var night           ; s1
        int 0
        int 0
        var sky             ; s2
        int 0
        int 0
        var shown           ; dest
        int 0
        int 0
        int 320
        int 240
        var level
        cmd acopy
        int 30
        cmd wait
        var level
        int 12
        op +=
        op ;
        lab fade
        cmd goto
fade_done:
        var sky             ; the last step, level 256, exactly
        int 0
        int 0
        var shown
        int 0
        int 0
        int 320
        int 240
        cmd copy
        int 500
        cmd wait

        var sprite
        cmd spreset
        var shown
        cmd killframe
        var mask
        cmd killframe
        var night
        cmd killframe
        var emblem
        cmd killframe
        var sky
        cmd killframe
        var blend_done
        int 1
        op =
        op ;
        cmd end
