# The identity of each deliverable: the UUID in its bundle identifier (also its factory id), the
# plug-in code that ends the identifier, creator code, NIB name, exported factory, PDE object class,
# and whether Open first slides a print dialog that is not a sheet up the screen.
pde_define_identity(Tinctor UUID 6161AE36-617A-4C8E-B08A-78AE796B5FBA CODE Zqse CREATOR Qal1
                    NIB Tinctor FACTORY TinctorPluginFactory PDE_CLASS TinctorPDE)
pde_define_identity(MixedMediaPanel UUID F88CEBC4-18D2-4928-9EA4-A83B6DB58BD6 CODE PTmp CREATOR MMed
                    NIB PDEProject FACTORY PDEProjectPluginFactory PDE_CLASS ProjectPDE SLIDES_WINDOW)
pde_define_identity(PrinterInfoPanel UUID D9080CDE-9B02-4712-9B12-2E431FFF960E CODE PInf CREATOR Qal2
                    NIB PDEProject FACTORY PrinterInfoPluginFactory PDE_CLASS ProjectPDE SLIDES_WINDOW)
pde_define_identity(KorvoJobNotes UUID AB898112-1713-4CD6-AB37-014A0FC4C74E CODE KJbn CREATOR Qal0
                    NIB KorvoJobNotes FACTORY KorvoJobNotesPluginFactory PDE_CLASS KorvoJobNotesPDE)
pde_define_identity(Vantel UUID E96F697D-A6C2-446E-BB08-6B246D85A6D2 CODE VnTl CREATOR Qal1
                    NIB Vantel FACTORY VantelPluginFactory PDE_CLASS VantelPDE)
pde_define_identity(Plicato UUID 23DD54BC-4442-47F1-9F4A-460D34D81656 CODE PlCt CREATOR Qal1
                    NIB Plicato FACTORY PlicatoPluginFactory PDE_CLASS PlicatoPDE)
